// What every game view gets from the page: the room state, who this device is,
// and the two ways back: an input for the room, and a redraw after a change of
// the view's own state.
import type { GameAction, RoomPlayer, RoomState } from '../room/types';

/** The two sides of the table as this device sees them. */
export interface Seating {
  st: RoomState;
  /** The first player who is not this page's own, or null. */
  opponent: RoomPlayer | null;
  myTeamClass: 'team-red-text' | 'team-blue-text';
  oppTeamClass: 'team-red-text' | 'team-blue-text';
  oppRoleTag: '蓝方' | '红方';
}

export interface ViewContext extends Seating {
  myId: string;
  myName: string;
  /** This device holds the room as its host (the host-only controls). */
  isHost: boolean;
  /** An input of this device's player, for the room it is in when called. */
  send(action: GameAction): void;
  /** Draws the page again after a change of the view's own state. */
  redraw(): void;
  /** The room's state when called (a timer that fires after this drawing reads it); null out of a room. */
  liveState(): RoomState | null;
}

/** In the two-player games the host is red and the guest blue. */
export function seatingOf(st: RoomState, myPlayerId: string, isHost: boolean): Seating {
  return {
    st,
    opponent: st.players.find((p) => p.id !== myPlayerId) ?? null,
    myTeamClass: isHost ? 'team-red-text' : 'team-blue-text',
    oppTeamClass: isHost ? 'team-blue-text' : 'team-red-text',
    oppRoleTag: isHost ? '蓝方' : '红方',
  };
}
