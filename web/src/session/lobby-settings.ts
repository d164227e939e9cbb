// The host's create-room choices: defaults at each load, kept across rooms. A
// game switched to later in a room starts from the choices of that moment.
import type { GameType } from '../room/types';
import type { Transport } from './session';

export interface LobbySettings {
  transportMode: Transport;
  gameType: GameType;
  mode: string;
  countdownSec: number;
  wildOne: boolean;
  bombMaxRange: number;
  pokerSubMode: string;
  pokerSpecial235: boolean;
}

export function defaultLobbySettings(): LobbySettings {
  return {
    transportMode: 'lan',
    gameType: 'dice',
    mode: 'compare',
    countdownSec: 3,
    wildOne: true,
    bombMaxRange: 100,
    pokerSubMode: 'zhajinhua',
    pokerSpecial235: true,
  };
}

export const lobbySettings: LobbySettings = defaultLobbySettings();
