// The first record of each game, always from the settings of the host's own
// device at the moment it runs (so a later switch uses the lobby's current choices).
import type { GameData, GameType, RoomPlayer } from '../room/types';
import { lobbySettings } from '../shell/page-state';
import { initBombGame } from './bomb/state';
import { initDiceGame } from './dice/state';
import { initDreamGame } from './dream_jinhua/state';
import { initPokerGame } from './poker/state';
import { initRouletteGame } from './roulette/state';
import { initWheelGame } from './wheel/state';

export function initialGameData(gameType: GameType | string, players: readonly RoomPlayer[]): GameData {
  switch (gameType) {
    case 'bomb':
      return { ...initBombGame({ maxRange: lobbySettings.bombMaxRange }) };
    case 'poker':
      return { ...initPokerGame({ subMode: lobbySettings.pokerSubMode, special235: lobbySettings.pokerSpecial235 }) };
    case 'dream_jinhua':
      return { ...initDreamGame(players) };
    case 'wheel':
      return { ...initWheelGame() };
    case 'roulette':
      return { ...initRouletteGame(players) };
    default:
      return {
        ...initDiceGame({
          mode: lobbySettings.mode,
          countdownSec: lobbySettings.countdownSec,
          wildOne: lobbySettings.wildOne,
        }),
      };
  }
}
