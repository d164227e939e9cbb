// The six games. Whatever the page does by game type, it looks up here.
import type { Reducer } from '../room/reducer';
import { isGameType, type GameData, type GameType, type RoomPlayer } from '../room/types';
import type { GameRules } from '../session/dispatcher';
import type { LobbySettings } from '../session/lobby-settings';
import { bomb } from './bomb';
import { dice } from './dice';
import { dreamJinhua } from './dream_jinhua';
import type { GameDefinition } from './game-definition';
import { poker } from './poker';
import { roulette } from './roulette';
import { wheel } from './wheel';

export const GAMES: Readonly<Record<GameType, GameDefinition>> = {
  dice,
  bomb,
  poker,
  dream_jinhua: dreamJinhua,
  wheel,
  roulette,
};

/** The order of the lobby's game picker and the more-games modal. */
export const GAME_PICKS: readonly GameDefinition[] = [dice, bomb, poker, wheel, roulette, dreamJinhua];

/** The game of a room; `dice` stands for any other value. */
export function gameOf(gameType: unknown): GameDefinition {
  return GAMES[isGameType(gameType) ? gameType : 'dice'];
}

export function isTwoPlayerGame(gameType: unknown): boolean {
  return gameOf(gameType).playerLimit === 2;
}

export function topbarGameName(gameType: string): string {
  return isGameType(gameType) ? GAMES[gameType].name : 'Mirthwick';
}

export function pickLabel(gameType: string): string {
  return gameOf(gameType).pickLabel;
}

export function initialGameData(gameType: string, players: readonly RoomPlayer[], settings: LobbySettings): GameData {
  return gameOf(gameType).initialData(players, settings);
}

export function reducerFor(gameType: string): Reducer {
  return gameOf(gameType).reducer;
}

/** What the host's dispatcher takes of the games; first records follow `settings` as they are at that moment. */
export function gameRules(settings: LobbySettings): GameRules {
  return {
    reducerFor,
    initialData: (gameType, players) => initialGameData(gameType, players, settings),
    playerLimit: (gameType) => gameOf(gameType).playerLimit,
  };
}

/** The lobby's resets, or all of them for a newly installed game record. */
export function resetTrackers(scope: 'lobby' | 'record'): void {
  for (const game of Object.values(GAMES)) {
    try {
      game.trackers[scope]();
    } catch (err) {
      console.error(err);
    }
  }
}

/** Stops what the games other than `drawn` keep running across draws. */
export function haltGames(drawn: GameType | null = null): void {
  for (const game of Object.values(GAMES)) if (game.type !== drawn) game.halt?.();
}
