// The page's UI state: module-level values that live as long as the page and
// are never stored. Screens and views import this module and change the
// fields of these records, then call renderApp.
import type { RoomClient } from '../room/room-client';
import type { GameType } from '../room/types';

export type Transport = 'lan' | 'wan';

/** A room as the LAN beacon and `start_host_room` describe it. */
export interface RoomBeacon {
  roomId: string;
  hostName: string;
  wsUrl: string;
  webUrl: string;
  locked: boolean;
  playerCount: number;
}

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

export interface WanSettings {
  protoType: string;
  webDomain: string;
  serverAddr: string;
  token: string;
  fixedRoomId: string;
}

export const page = {
  /** The room the page is in; null while a lobby is shown. */
  currentRoom: null as RoomClient | null,
  /** Transport of the current room as enterRoom got it (a fixed-domain room counts as "lan"). */
  roomTransport: 'lan' as Transport,
  /** True in the desktop window, where the script bridge exists; fixed at load. */
  isDesktopApp: false,
  myPlayerId: '',
  myName: '',
  inviteModalOpen: false,
  moreGamesOpen: false,
  inviteText: '',
  hostWsUrl: '',
  scanResults: [] as RoomBeacon[],
  gamePickerOpen: false,
  supportOpen: false,
  tunnelBusy: false,
};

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

/** Create-room choices: defaults at each load, kept across rooms. */
export const lobbySettings: LobbySettings = defaultLobbySettings();

export const wanSettings: WanSettings = {
  protoType: 'ws_relay',
  webDomain: '',
  serverAddr: '',
  token: '',
  fixedRoomId: '',
};

export const scannerState = { stream: null as MediaStream | null, frameRequest: 0 };
