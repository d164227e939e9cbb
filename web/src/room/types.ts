// The replicated room record and the envelopes that carry it between devices.

export const GAME_TYPES = ['dice', 'bomb', 'poker', 'dream_jinhua', 'wheel', 'roulette'] as const;
export type GameType = (typeof GAME_TYPES)[number];

export function isGameType(value: unknown): value is GameType {
  return typeof value === 'string' && (GAME_TYPES as readonly string[]).includes(value);
}

export interface RoomPlayer {
  id: string;
  name: string;
  isHost: boolean;
}

/** A game's record; each game narrows it to its own type. */
export type GameData = Record<string, unknown>;

export interface RoomState {
  roomId: string;
  locked: boolean;
  gameType: GameType;
  players: RoomPlayer[];
  gameData: GameData | null;
}

export interface GameAction {
  type: string;
  [field: string]: unknown;
}

export type RoomMessage =
  | { type: 'JOIN'; player: { id: string; name: string } }
  | { type: 'REQUEST_SYNC'; playerId: string }
  | { type: 'STATE_SYNC'; state: RoomState }
  | { type: 'ACTION'; playerId: string; action: GameAction }
  | { type: 'ROOM_LOCK'; locked: boolean };

/** The id of the room's host: the player whose isHost is set. */
export function hostIdOf(state: RoomState): string | null {
  return state.players.find((p) => p.isHost)?.id ?? null;
}

/** Whether `actorId` is the room's host (settings actions are taken only from the host). */
export function isHostId(state: RoomState, actorId: string): boolean {
  return state.players.some((p) => p.isHost && p.id === actorId);
}

export function initialRoomState(): RoomState {
  return { roomId: '', locked: false, gameType: 'dice', players: [], gameData: null };
}
