import { page } from '../shell/page-state';

/** This device holds the room as its host (the views' host-only controls). */
export function isHostDevice(): boolean {
  return page.currentRoom?.isHost === true;
}
