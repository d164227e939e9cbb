// The first record of each game, always from the settings of the host's own
// device at the moment it runs (so a later switch uses the lobby's current choices).
import type { GameData, GameType, RoomPlayer } from '../room/types';
import { lobbySettings } from '../shell/page-state';
import { initDreamGame } from './dream_jinhua/state';
import { initPokerGame } from './poker/state';
import { initRouletteGame } from './roulette/state';
import { initWheelGame } from './wheel/state';

// Stand-ins until the dice and bomb records land with their rules.
function initDiceRecord(): GameData {
  return {
    mode: lobbySettings.mode,
    countdownSec: lobbySettings.countdownSec,
    wildOne: lobbySettings.wildOne,
    phase: 'idle',
    round: 0,
  };
}

function initBombRecord(): GameData {
  return { maxRange: lobbySettings.bombMaxRange, phase: 'idle' };
}

export function initialGameData(gameType: GameType | string, players: readonly RoomPlayer[]): GameData {
  switch (gameType) {
    case 'bomb':
      return initBombRecord();
    case 'poker':
      return { ...initPokerGame({ subMode: lobbySettings.pokerSubMode, special235: lobbySettings.pokerSpecial235 }) };
    case 'dream_jinhua':
      return { ...initDreamGame(players) };
    case 'wheel':
      return { ...initWheelGame() };
    case 'roulette':
      return { ...initRouletteGame(players) };
    default:
      return initDiceRecord();
  }
}
