// The screens' UI state: module-level values that live as long as the page and
// are never stored.
import type { RoomBeacon } from '../room/room-beacon';

export const ui = {
  /** True in the desktop window, where the script bridge exists; fixed at load. */
  isDesktopApp: false,
  inviteModalOpen: false,
  moreGamesOpen: false,
  /** The invitation that the invite modal shows and draws as a QR code. */
  inviteText: '',
  /** The room's own WebSocket address from start_host_room; the invitation's fallback. */
  hostWsUrl: '',
  scanResults: [] as RoomBeacon[],
  gamePickerOpen: false,
  supportOpen: false,
  tunnelBusy: false,
};

/** What a screen gets to draw the page again after a change of this state. */
export interface PageContext {
  redraw(): void;
}
