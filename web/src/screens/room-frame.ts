// Placeholder room frame: the badge, the host's lock and the leave button
// around the game view. The full frame replaces it.
import type { RoomState, GameType } from '../room/types';
import { escapeHtml } from '../shell/escape';
import { upgradeSelects } from '../shell/custom-select';
import { invoke } from '../shell/bridge';
import { page, stopDiceRoll } from '../shell/page-state';
import { renderApp } from '../shell/render';

export interface RoomFrameInfo {
  st: RoomState;
  isHost: boolean;
  gameType: GameType;
  roundInPlay: boolean;
  canChangeGame: boolean;
}

export function renderRoomFrame(viewMarkup: string, info: RoomFrameInfo): string {
  const { st, isHost } = info;
  const place = page.roomTransport === 'wan' ? '🌐' + escapeHtml(st.roomId) : '内网';
  const controls = isHost
    ? `<button id="lockBtn" class="btn small${st.locked ? '' : ' primary'}">${st.locked ? '解锁' : '锁定'}</button>`
    : '';
  return (
    `<div class="screen game-screen">` +
    `<header class="topbar"><div class="row-gap"><span class="badge ${st.locked ? 'locked' : 'open'}">` +
    `${st.locked ? '🔒' : '🔓'} ${place}</span></div>` +
    `<div class="row-gap">${controls}<button id="leaveBtn" class="btn small danger">退出</button></div></header>` +
    viewMarkup +
    `</div>`
  );
}

export function bindRoomFrame(_canChangeGame: boolean): void {
  document.getElementById('lockBtn')?.addEventListener('click', () => {
    const room = page.currentRoom;
    if (room) room.setLocked(!room.state.locked);
  });
  document.getElementById('leaveBtn')?.addEventListener('click', () => void leave());
  upgradeSelects();
}

async function leave(): Promise<void> {
  stopDiceRoll();
  page.inviteModalOpen = false;
  page.moreGamesOpen = false;
  const room = page.currentRoom;
  if (page.isDesktopApp && room?.isHost && page.roomTransport === 'lan') {
    try {
      await invoke('stop_host_room');
    } catch {
      renderApp();
      return;
    }
  }
  room?.disconnect();
  page.currentRoom = null;
  renderApp();
}
