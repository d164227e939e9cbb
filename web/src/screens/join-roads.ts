// The guest's join roads: each checks that its target can open a connection
// before entering the room, so an unusable address stays in the lobby.
import type { WanConfig } from '../room/room-client';
import { isValidWanRoomId } from '../room/wan-address';
import { enterRoom, JOIN_FAILED_TITLE } from '../session/enter-room';
import { showAlert } from '../shell/alert';
import { linkQuery } from './link-query';

export const isWsAddress = (text: string) => /^wss?:\/\//i.test(text);

function opensWebSocket(address: string): boolean {
  try {
    const url = new URL(address);
    return url.protocol === 'ws:' || url.protocol === 'wss:';
  } catch {
    return false;
  }
}

/** A LAN (or tunnel-domain) room at a ws or wss address. */
export function joinLan(address: string): void {
  if (!opensWebSocket(address)) {
    showAlert('连接地址无效：' + address, JOIN_FAILED_TITLE);
    return;
  }
  enterRoom(false, address, '', 'lan');
}

/** An internet room by its id, with the server settings that came with it. */
export function joinWan(roomId: string, server: WanConfig | null): void {
  const id = roomId.trim();
  if (!isValidWanRoomId(id)) {
    showAlert('房间号只能由字母、数字、“_”和“-”组成：' + roomId, JOIN_FAILED_TITLE);
    return;
  }
  enterRoom(false, roomId, roomId, 'wan', server);
}

/** What a pasted invitation link names: its `ws`, else its `room` with `srv` and `token`. */
export function readInviteLink(text: string): { ws: string } | { room: string; srv: string; token: string } | null {
  const q = linkQuery(text);
  if (!q) return null;
  const ws = q.get('ws') ?? '';
  if (ws) return { ws };
  const room = q.get('room') ?? '';
  if (room) return { room, srv: q.get('srv') ?? '', token: q.get('token') ?? '' };
  return null;
}
