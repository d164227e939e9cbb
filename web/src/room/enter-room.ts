// Every create and join road ends here: the page's one room client is made,
// the host's room is filled in, the dispatcher installed and the transport opened.
import { initialGameData } from '../games/initial-data';
import { lobbySettings, page, type Transport } from '../shell/page-state';
import { forgetGameRecord } from '../shell/record-watch';
import { showAlert } from '../shell/alert';
import { renderApp } from '../shell/render';
import { dispatchHostAction } from './dispatcher';
import { RoomClient, type WanConfig } from './room-client';

export const JOIN_FAILED_TITLE = '无法加入对局';

const roomEntryHooks: Array<() => void> = [];

/** Work that starts with every room visit (the deal sound loads its recordings). */
export function onRoomEntry(hook: () => void): void {
  roomEntryHooks.push(hook);
}

export function enterRoom(
  isHost: boolean,
  target: string,
  roomId: string,
  transportMode: Transport = 'lan',
  wanSettings: WanConfig | null = null,
): void {
  // The previous room's client must not live on, admitting players unseen.
  if (page.currentRoom) {
    page.currentRoom.onPlayerActionAsHost = null;
    page.currentRoom.disconnect();
    page.currentRoom = null;
  }
  page.roomTransport = transportMode;
  const room = new RoomClient({
    playerId: page.myPlayerId,
    playerName: page.myName,
    isHost,
    transportMode,
    wanConfig: wanSettings,
    onStateChange: () => {
      if (page.currentRoom === room) renderApp();
    },
    onConnectionChange: () => {
      if (page.currentRoom === room) renderApp();
    },
    onConnectFailed: () => {
      // A guest whose LAN socket never opened has no room to show: back to the lobby.
      if (page.currentRoom !== room || isHost || transportMode !== 'lan') return;
      room.disconnect();
      page.currentRoom = null;
      renderApp();
      showAlert(`连接不上 ${target}：请确认房主的对局仍在进行，且与房主连在同一 Wi-Fi / 热点下。`, JOIN_FAILED_TITLE);
    },
  });
  page.currentRoom = room;
  if (isHost) {
    room.state.players = [{ id: page.myPlayerId, name: page.myName, isHost: true }];
    room.state.roomId = roomId;
    room.state.gameType = lobbySettings.gameType;
    room.state.gameData = initialGameData(lobbySettings.gameType, room.state.players);
    room.onPlayerActionAsHost = (actorId, action) => dispatchHostAction(room, actorId, action);
  }
  forgetGameRecord();
  for (const hook of roomEntryHooks) {
    try {
      hook();
    } catch (err) {
      console.error(err);
    }
  }
  room.connect(target);
  renderApp();
}
