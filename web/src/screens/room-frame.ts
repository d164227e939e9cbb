// The screen of a page in a room: top bar, the two-player tabs or the lock
// banner, the game view, and the host's invite and more-games modals.
import { dreamView } from '../games/dream_jinhua/view-state';
import { GAME_PICKS, haltGames, isTwoPlayerGame, topbarGameName } from '../games/registry';
import type { GameType, RoomState } from '../room/types';
import { showAlert } from '../shell/alert';
import { invoke } from '../shell/bridge';
import { upgradeSelects } from '../shell/custom-select';
import { escapeHtml } from '../shell/escape';
import type { ViewContext } from '../games/view-context';
import { leaveRoom } from '../session/enter-room';
import { session } from '../session/session';
import { currentInvitation, drawInviteQr } from './invitations';
import { bindTunnelForm, renderTunnelSection } from './tunnel-form';
import { ui } from './ui-state';

export interface RoomFrameInfo {
  st: RoomState;
  isHost: boolean;
  gameType: GameType;
  roundInPlay: boolean;
  canChangeGame: boolean;
}

const WIFI_ICON =
  '<svg class="wifi-arc-icon" viewBox="0 0 24 20" aria-hidden="true" fill="none" stroke="currentColor" ' +
  'stroke-width="2.2" stroke-linecap="round"><path d="M2 7.5a14 14 0 0 1 20 0"/><path d="M5.5 11a9 9 0 0 1 13 0"/>' +
  '<path d="M9 14.5a4 4 0 0 1 6 0"/><circle cx="12" cy="18" r="1.4" fill="currentColor" stroke="none"/></svg>';

const TABS: Array<[GameType, string]> = [
  ['dice', '🎲 掷骰子'],
  ['bomb', '💣 数字炸弹'],
  ['poker', '🃏 扑克牌'],
];

function topbar(info: RoomFrameInfo): string {
  const { st, isHost } = info;
  const place = session.roomTransport === 'wan' ? '🌐' + escapeHtml(st.roomId) : WIFI_ICON + '内网';
  let right = '';
  if (isHost && !st.locked) right += `<button id="moreGamesBtn" type="button" class="btn small">更多</button>`;
  if (isHost) {
    right += `<button id="qrToggleBtn" type="button" class="btn small">${session.roomTransport === 'wan' ? '邀请链接' : '二维码'}</button>`;
    right += st.locked
      ? `<button id="lockBtn" type="button" class="btn small">解锁</button>`
      : `<button id="lockBtn" type="button" class="btn small primary">锁定</button>`;
  }
  right += `<button id="leaveBtn" type="button" class="btn small danger">退出</button>`;
  return (
    `<header class="topbar"><div class="row-gap">` +
    `<span class="badge ${st.locked ? 'locked' : 'open'}">${st.locked ? '🔒' : '🔓'} ${place}</span>` +
    `<span class="topbar-game-highlight">${topbarGameName(info.gameType)}</span></div>` +
    `<div class="row-gap">${right}</div></header>`
  );
}

function tabsOrBanner(info: RoomFrameInfo): string {
  if (!isTwoPlayerGame(info.gameType)) return '';
  if (info.st.locked) return `<div class="lock-red-alert">⚠️ 房间已锁定：游戏类型与规则已禁止修改</div>`;
  const off = !info.canChangeGame;
  return (
    `<div class="game-type-tabs${off ? ' is-disabled' : ''}">` +
    TABS.map(
      ([gt, label]) =>
        `<button type="button" class="gt-tab${gt === info.gameType ? ' active' : ''}" data-gt="${gt}"${off ? ' disabled' : ''}>${label}</button>`,
    ).join('') +
    `</div>`
  );
}

function inviteModal(info: RoomFrameInfo): string {
  const title =
    session.roomTransport === 'wan' ? '🌐 公网房间号：' + escapeHtml(info.st.roomId) : '📱 局域网二维码（同 Wi-Fi/热点扫码）';
  return (
    `<div id="qrModalBackdrop" class="qr-modal-backdrop"><div class="qr-modal-card">` +
    `<div class="qr-modal-title">${title}</div>` +
    `<div class="qr-canvas-box"><canvas id="hostQrCanvas" width="184" height="184"></canvas></div>` +
    `<div class="qr-url-code">${escapeHtml(currentInvitation())}</div>` +
    renderTunnelSection(info.isHost) +
    `<button id="closeQrModalBtn" type="button" class="btn">收起二维码</button>` +
    `</div></div>`
  );
}

function moreGamesModal(info: RoomFrameInfo): string {
  return (
    `<div id="moreGamesBackdrop" class="qr-modal-backdrop"><div class="qr-modal-card">` +
    `<div class="qr-modal-title">🎮 切换酒桌玩法</div><div class="more-games-list">` +
    GAME_PICKS.map(
      (g) =>
        `<button type="button" class="btn mg-pick${g.type === info.gameType ? ' primary' : ''}" data-gt="${g.type}">${g.pickLabel}</button>`,
    ).join('') +
    `</div><button id="closeMoreGamesBtn" type="button" class="btn">取消</button></div></div>`
  );
}

/** Laid over the top of the game while the room's connection counts as lost; it takes no taps. */
function connectionBanner(): string {
  if (!session.currentRoom?.connectionLost) return '';
  return `<div class="connection-lost-slot"><div class="connection-lost-banner" role="alert">⚠️ 连接已断开</div></div>`;
}

export function renderRoomFrame(viewMarkup: string, info: RoomFrameInfo): string {
  const cls = 'screen game-screen' + (info.gameType === 'dream_jinhua' ? ' dj-screen' : '');
  return (
    `<div class="${cls}">` +
    topbar(info) +
    connectionBanner() +
    tabsOrBanner(info) +
    viewMarkup +
    (info.isHost && ui.inviteModalOpen ? inviteModal(info) : '') +
    (info.isHost && ui.moreGamesOpen ? moreGamesModal(info) : '') +
    `</div>`
  );
}

async function leave(): Promise<void> {
  haltGames();
  ui.inviteModalOpen = false;
  ui.moreGamesOpen = false;
  dreamView.seatOrderOpen = false;
  const room = session.currentRoom;
  if (!room) return;
  if (ui.isDesktopApp && room.isHost && session.roomTransport === 'lan') {
    try {
      await invoke('stop_host_room');
    } catch {
      // the room keeps running; the next redraw shows the modals closed
      return;
    }
  }
  if (session.currentRoom !== room) return;
  leaveRoom();
}

function pickGame(ctx: ViewContext, gameType: string): void {
  const room = session.currentRoom;
  ui.moreGamesOpen = false;
  if (!room) return;
  const st = room.state;
  if (!gameType || gameType === (st.gameType || 'dice')) {
    ctx.redraw();
    return;
  }
  if (isTwoPlayerGame(gameType) && st.players.length > 2) {
    ctx.redraw();
    showAlert(
      `当前房间已有 ${st.players.length} 人（超过 2 人），双人游戏仅限 2 人游玩，请先退出当前房间后重新建房！`,
      '人数超出限制',
    );
    return;
  }
  ctx.send({ type: 'SWITCH_GAME', gameType });
}

function on(id: string, handler: () => void): void {
  document.getElementById(id)?.addEventListener('click', handler);
}

export function bindRoomFrame(ctx: ViewContext, canChangeGame: boolean): void {
  // The modal's canvas is new at every draw, so the code is drawn anew each time.
  if (ctx.isHost && ui.inviteModalOpen) drawInviteQr('hostQrCanvas');
  const toggle = (change: () => void) => () => {
    change();
    ctx.redraw();
  };
  on('leaveBtn', () => void leave());
  on('qrToggleBtn', toggle(() => (ui.inviteModalOpen = !ui.inviteModalOpen)));
  on('closeQrModalBtn', toggle(() => (ui.inviteModalOpen = false)));
  on('moreGamesBtn', toggle(() => (ui.moreGamesOpen = true)));
  on('closeMoreGamesBtn', toggle(() => (ui.moreGamesOpen = false)));
  document.querySelectorAll<HTMLElement>('.mg-pick').forEach((el) =>
    el.addEventListener('click', () => pickGame(ctx, el.dataset.gt ?? '')),
  );
  on('lockBtn', () => {
    const room = session.currentRoom;
    if (room) room.setLocked(!room.state.locked);
  });
  if (canChangeGame) {
    document.querySelectorAll<HTMLElement>('.gt-tab').forEach((el) =>
      el.addEventListener('click', () => {
        const room = session.currentRoom;
        const gt = el.dataset.gt ?? '';
        if (room && gt && gt !== (room.state.gameType || 'dice')) ctx.send({ type: 'SWITCH_GAME', gameType: gt });
      }),
    );
  }
  bindTunnelForm(ctx);
  upgradeSelects();
}
