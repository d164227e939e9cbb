// The page's room session: who this device is, the room it is in and how it
// got there. A room visit begins in enterRoom and ends in leaveRoom.
import type { RoomClient } from '../room/room-client';
import { storeName } from '../shell/stored-settings';

export type Transport = 'lan' | 'wan';

export const session = {
  /** The room the page is in; null while a lobby is shown. */
  currentRoom: null as RoomClient | null,
  /** Transport of the current room as enterRoom got it (a fixed-domain room counts as "lan"). */
  roomTransport: 'lan' as Transport,
  /** Kept for the life of the browser tab, so a reload is the same player. */
  myPlayerId: '',
  myName: '',
};

/** Takes a typed name as this device's, stored for the next visit. */
export function setMyName(name: string): void {
  session.myName = storeName(name);
}
