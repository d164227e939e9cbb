// Settings actions are taken only from the room's host. Kept apart from the
// dispatcher so the rules do not import the module that imports them.
import type { RoomState } from '../room/types';

export function isHostId(state: RoomState, actorId: string): boolean {
  return state.players.some((p) => p.isHost && p.id === actorId);
}
