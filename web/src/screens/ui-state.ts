// The screens' UI state: module-level values that live as long as the page and
// are never stored.
import type { RoomBeacon } from '../room/room-beacon';

/** The create road that made the current invitation: a LAN room, a fixed tunnel domain, a relay or MQTT room. */
export type InvitationKind = '' | 'lan' | 'domain' | 'internet';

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
  /** True while a public-tunnel request is under way. */
  tunnelStarting: false,
  /** Whether the host's invite modal shows the tunnel form unfolded. */
  tunnelFormOpen: false,
  /** What kind of room the invitation was made for at the last creation. */
  invitationKind: '' as InvitationKind,
};

/** What a screen gets to draw the page again after a change of this state. */
export interface PageContext {
  redraw(): void;
}
