// The page's UI state: module-level values that live as long as the page and
// are never stored. Screens and views import this module and change the
// fields of these records, then call renderApp.
import type { RoomClient } from '../room/room-client';
import type { GameType } from '../room/types';

export type Transport = 'lan' | 'wan';

/** The create road that made the current invitation: a LAN room, a fixed tunnel domain, a relay or MQTT room. */
export type InvitationKind = '' | 'lan' | 'domain' | 'internet';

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
  /** True while a public-tunnel request is under way. */
  tunnelStarting: false,
  /** Whether the host's invite modal shows the tunnel form unfolded. */
  tunnelFormOpen: false,
  /** What kind of room the invitation was made for at the last creation. */
  invitationKind: '' as InvitationKind,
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

// View state of the game views. Each view reads and writes its own record.
export const diceView = {
  ticker: null as ReturnType<typeof setInterval> | null,
  countdownEnd: 0,
  lastPhase: 'idle',
  lastRound: 0,
  peeking: false,
};

export const bombView = { input: '', lastPhase: 'idle' };

export const cardView = {
  lastPhase: 'idle',
  lastRound: 0,
  lastDealSeq: 0,
  zjhCovered: false,
  zjhHolding: false,
  bjCovered: false,
  bjHolding: false,
};

export const dreamView = {
  dealerPickerOpen: false,
  renameOpen: false,
  seatOrderOpen: false,
  swapFirstId: null as string | null,
  covered: false,
  holding: false,
  lastDealSeq: 0,
  dealAnimating: false,
  publicAnimating: false,
};

export const wheelView = {
  editorOpen: false,
  editorStore: null as unknown,
  editedName: '',
  editedItems: [] as unknown[],
  iconPickIndex: -1,
  presetMenuOpen: false,
  lastSpinSeq: 0,
  settleTimer: null as ReturnType<typeof setTimeout> | null,
  musicTimers: [] as ReturnType<typeof setTimeout>[],
};

export const rouletteView = { lastActionSeq: 0 };

export const scannerState = { stream: null as MediaStream | null, frameRequest: 0 };

// ---- Dice roll stop -------------------------------------------------------

let diceRollSoundStop: () => void = () => {};

/** The sound module registers how the dice roll sound stops (without ring-out). */
export function setDiceRollSoundStop(stop: () => void): void {
  diceRollSoundStop = stop;
}

/** Cancels the dice countdown and silences the roll sound at once. */
export function stopDiceRoll(): void {
  if (diceView.ticker !== null) {
    clearInterval(diceView.ticker);
    diceView.ticker = null;
  }
  try {
    diceRollSoundStop();
  } catch (err) {
    console.error(err);
  }
}

// ---- Tracker resets -------------------------------------------------------

const trackerResets: Array<() => void> = [];

/**
 * A view registers here how its last-seen values go back to their start, so
 * the first event of a newly installed game record plays its effects.
 */
export function registerTrackerReset(reset: () => void): void {
  trackerResets.push(reset);
}

/** Both card modes' hands uncovered and not held (a new round, or back in the lobby). */
export function uncoverCardHands(): void {
  cardView.zjhCovered = false;
  cardView.zjhHolding = false;
  cardView.bjCovered = false;
  cardView.bjHolding = false;
}

/** The resets that the lobby applies whenever it is drawn. */
export function resetLobbyTrackers(): void {
  diceView.lastPhase = 'idle';
  bombView.lastPhase = 'idle';
  cardView.lastPhase = 'idle';
  uncoverCardHands();
  dreamView.covered = false;
  dreamView.holding = false;
  dreamView.lastDealSeq = 0;
}

/** Runs whenever a new game record is installed (new room, game switch). */
export function resetViewTrackers(): void {
  resetLobbyTrackers();
  diceView.lastRound = 0;
  cardView.lastRound = 0;
  cardView.lastDealSeq = 0;
  wheelView.lastSpinSeq = 0;
  rouletteView.lastActionSeq = 0;
  for (const reset of trackerResets) {
    try {
      reset();
    } catch (err) {
      console.error(err);
    }
  }
}
