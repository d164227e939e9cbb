// Who is the host: for the rules, the actor of an action (settings actions are
// taken only from the room's host); for the views, this device. Kept apart from
// the dispatcher so the rules do not import the module that imports them.
import type { RoomState } from '../room/types';
import { page } from '../shell/page-state';

export function isHostId(state: RoomState, actorId: string): boolean {
  return state.players.some((p) => p.isHost && p.id === actorId);
}

/** This device holds the room as its host (the views' host-only controls). */
export function isHostDevice(): boolean {
  return page.currentRoom?.isHost === true;
}
