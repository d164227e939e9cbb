// Messages come from other devices: everything is checked for shape before it
// reaches the room state.
import { cutName, isPlayerId } from './player-id';
import { isGameType, type GameAction, type RoomPlayer, type RoomState } from './types';

/** Larger frames are dropped unread; a full room state is a few tens of kB. */
export const MAX_MESSAGE_CHARS = 1 << 20;

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function parseMessage(text: unknown): Record<string, unknown> | null {
  if (typeof text !== 'string' || text.length > MAX_MESSAGE_CHARS) return null;
  try {
    const value: unknown = JSON.parse(text);
    return isRecord(value) && typeof value.type === 'string' ? value : null;
  } catch {
    return null;
  }
}

function isRoomPlayer(value: unknown): value is RoomPlayer {
  return (
    isRecord(value) && isPlayerId(value.id) && typeof value.name === 'string' && typeof value.isHost === 'boolean'
  );
}

export function isRoomState(value: unknown): value is RoomState {
  return (
    isRecord(value) &&
    typeof value.roomId === 'string' &&
    typeof value.locked === 'boolean' &&
    isGameType(value.gameType) &&
    Array.isArray(value.players) &&
    value.players.every(isRoomPlayer) &&
    (value.gameData === null || value.gameData === undefined || isRecord(value.gameData))
  );
}

/** The joining player as the host admits it, or null for a malformed JOIN. */
export function joiningPlayer(message: Record<string, unknown>): { id: string; name: string } | null {
  const player = message.player;
  if (!isRecord(player) || !isPlayerId(player.id) || typeof player.name !== 'string') return null;
  return { id: player.id, name: cutName(player.name) };
}

export function isGameAction(value: unknown): value is GameAction {
  return isRecord(value) && typeof value.type === 'string' && value.type !== '';
}
