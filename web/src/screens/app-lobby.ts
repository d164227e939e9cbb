// The desktop lobby: create settings, internet settings, the scan list, QR
// join and pasted links.
import { GAME_PICKS, gameOf, pickLabel } from '../games/registry';
import { isGameType } from '../room/types';
import { invoke } from '../shell/bridge';
import { escapeHtml } from '../shell/escape';
import type { RoomBeacon } from '../room/room-beacon';
import { lobbySettings } from '../session/lobby-settings';
import { saveWanSettings, wanSettings, type WanSettings } from '../shell/stored-settings';
import { chosenServerAddress, createRoom, EXAMPLE_DOMAIN } from './create-room';
import { isWsAddress, joinLan, joinWan, readInviteLink } from './join-roads';
import { bindNameField, lobbyHeader, nameCard } from './lobby-header';
import { openQrScanner } from './qr-scanner';
import { bindSupport, supportDialogMarkup } from './support-slot';
import { ui, type PageContext } from './ui-state';

const PROTO_OPTIONS = [
  ['ws_relay', '接入技术：WebSocket 中继服务器 (ws / wss)'],
  ['mqtt_wss', '接入技术：MQTT over WSS 消息代理'],
  ['tunnel_domain', '接入技术：自建 FRP / 内网穿透固定域名'],
] as const;

const active = (on: boolean) => (on ? ' active' : '');

function textField(id: string, value: string, hint: string): string {
  return `<input id="${id}" type="text" value="${escapeHtml(value)}" placeholder="${escapeHtml(hint)}">`;
}

function wanFields(): string {
  const domainHint =
    wanSettings.protoType === 'tunnel_domain'
      ? `穿透固定域名（必填，如 ${EXAMPLE_DOMAIN}）`
      : `网页入口域名（必填，如 ${EXAMPLE_DOMAIN}）`;
  let out = textField('wanWebDomainInp', wanSettings.webDomain, domainHint);
  if (wanSettings.protoType === 'tunnel_domain') return out;
  const serverHint =
    wanSettings.protoType === 'mqtt_wss'
      ? 'MQTT 代理地址（必填，如 wss://broker.example.com:8084/mqtt）'
      : 'WS 中继地址（必填，如 wss://relay.example.com 或 IP:端口）';
  out += textField('wanServerInp', wanSettings.serverAddr, serverHint);
  out +=
    `<div class="row-gap">` +
    textField('wanTokenInp', wanSettings.token, '鉴权 Token（选填）') +
    textField('wanFixedRoomInp', wanSettings.fixedRoomId, '固定房间号（选填，如 8888）') +
    `</div>`;
  return out;
}

function transportPart(): string {
  const mode = lobbySettings.transportMode;
  let out =
    `<div class="seg seg-mode-big">` +
    `<button id="modeLanBtn" type="button" class="${active(mode === 'lan').trim()}">🛜 局域网直连</button>` +
    `<button id="modeWanBtn" type="button" class="${active(mode === 'wan').trim()}">🌐 公网远程联机</button></div>`;
  if (mode === 'lan') {
    out += `<div class="muted small">零流量离线可用：开热点或连同一 Wi-Fi，扫码秒连。</div>`;
  } else {
    out +=
      `<div class="wan-panel"><div class="wan-panel-title">开放式服务器接入配置</div>` +
      `<select id="wanProtoSelect" class="mw-dark-select">` +
      PROTO_OPTIONS.map(
        ([value, label]) => `<option value="${value}"${wanSettings.protoType === value ? ' selected' : ''}>${label}</option>`,
      ).join('') +
      `</select>` +
      wanFields() +
      `</div>`;
  }
  return out;
}

function gamePicker(): string {
  const open = ui.gamePickerOpen;
  let out =
    `<div class="lobby-game-picker"><div class="picker-row"><span class="picker-label">游戏大类</span>` +
    `<button id="lobbyGameTrigger" type="button" class="dark-select-trigger"><span>${pickLabel(lobbySettings.gameType)}</span>` +
    `<span class="dark-select-arrow">${open ? '▲' : '▼'}</span></button></div>`;
  if (open) {
    out +=
      `<div class="dark-select-menu">` +
      GAME_PICKS.map(
        (g) =>
          `<button type="button" class="dark-select-opt${active(g.type === lobbySettings.gameType)}" data-pick-gt="${g.type}">` +
          `<span>${g.pickLabel}</span><span class="opt-dot"></span></button>`,
      ).join('') +
      `</div>`;
  }
  return out + `</div>`;
}

function roomList(): string {
  if (ui.scanResults.length === 0) {
    return `<div class="muted small">暂未自动搜到房间？直接点上方「📷 扫码加入」最稳</div>`;
  }
  // Beacons come from any machine on the network: every field is escaped, the attribute included.
  return ui.scanResults
    .map((room) => {
      const host = escapeHtml(room?.hostName);
      const url = escapeHtml(room?.wsUrl);
      return (
        `<div class="room-item"><div><div><b>${host}</b> 的酒局</div><div class="muted small">${url}</div></div>` +
        `<button type="button" class="btn primary small join-btn" data-url="${url}">加入</button></div>`
      );
    })
    .join('');
}

export function renderAppLobby(): string {
  return (
    `<div class="screen lobby">` +
    lobbyHeader() +
    `<p class="sub">开热点或连同一 Wi-Fi · 扫码秒连零流量锁局</p>` +
    nameCard('nameInput') +
    `<div class="card"><div class="card-title">创建新对局设置</div>` +
    transportPart() +
    gamePicker() +
    gameOf(lobbySettings.gameType).lobbyOptions.render(lobbySettings) +
    `<button id="createRoomBtn" type="button" class="btn primary large-sm">我是房主 · 创建对局</button></div>` +
    `<div class="card"><div class="row-between"><b>加入附近对局</b>` +
    `<button id="scanBtn" type="button" class="btn small">刷新扫描</button></div>` +
    `<button id="scanQrBtn" type="button" class="btn primary large-sm">📷 扫码加入对局（推荐）</button>` +
    `<div id="roomList" class="room-list">${roomList()}</div>` +
    `<details class="manual-box"><summary class="small muted">粘贴邀请链接 / 输入房间号或服务器地址加入</summary>` +
    `<div class="row-gap"><input id="manualUrlInput" type="text" placeholder="粘贴邀请链接 / 房间号 / ws://...">` +
    `<button id="manualJoinBtn" type="button" class="btn small">直连</button></div></details></div>` +
    supportDialogMarkup() +
    `</div>`
  );
}

async function scan(button: HTMLButtonElement, redraw: () => void): Promise<void> {
  button.textContent = '扫描中...';
  button.disabled = true;
  try {
    const rooms = await invoke<RoomBeacon[]>('scan_lan_rooms');
    ui.scanResults = Array.isArray(rooms) ? rooms : [];
  } catch {
    // a failed scan keeps the previous list
  }
  redraw();
}

function manualJoin(): void {
  const text = ((document.getElementById('manualUrlInput') as HTMLInputElement | null)?.value ?? '').trim();
  if (!text) return;
  const link = readInviteLink(text);
  if (link && 'ws' in link) joinLan(link.ws);
  else if (link) joinWan(link.room, { serverAddr: link.srv, token: link.token });
  else if (isWsAddress(text)) joinLan(text);
  // The desktop's own settings reach the room the same way its create road does.
  else joinWan(text, { ...wanSettings, serverAddr: chosenServerAddress() });
}

function on(id: string, event: string, handler: (el: HTMLElement) => void): void {
  const el = document.getElementById(id);
  el?.addEventListener(event, () => handler(el));
}

const WAN_FIELDS: Array<[string, keyof WanSettings]> = [
  ['wanWebDomainInp', 'webDomain'],
  ['wanServerInp', 'serverAddr'],
  ['wanTokenInp', 'token'],
  ['wanFixedRoomInp', 'fixedRoomId'],
];

export function bindAppLobby(page: PageContext): void {
  const renderApp = page.redraw;
  bindNameField('nameInput');
  const redraw = (change: () => void) => () => {
    change();
    renderApp();
  };
  on('lobbyGameTrigger', 'click', redraw(() => (ui.gamePickerOpen = !ui.gamePickerOpen)));
  document.querySelectorAll<HTMLElement>('[data-pick-gt]').forEach((el) =>
    el.addEventListener(
      'click',
      redraw(() => {
        const gt = el.dataset.pickGt;
        if (isGameType(gt)) lobbySettings.gameType = gt;
        ui.gamePickerOpen = false;
      }),
    ),
  );
  gameOf(lobbySettings.gameType).lobbyOptions.bind(lobbySettings, renderApp);
  on('modeLanBtn', 'click', redraw(() => (lobbySettings.transportMode = 'lan')));
  on('modeWanBtn', 'click', redraw(() => (lobbySettings.transportMode = 'wan')));
  for (const [id, field] of WAN_FIELDS) {
    on(id, 'input', (el) => {
      wanSettings[field] = (el as HTMLInputElement).value.trim();
      saveWanSettings();
    });
  }
  on('wanProtoSelect', 'change', (el) => {
    wanSettings.protoType = (el as HTMLSelectElement).value;
    saveWanSettings();
    renderApp();
  });
  on('createRoomBtn', 'click', () => void createRoom());
  on('scanBtn', 'click', (el) => void scan(el as HTMLButtonElement, renderApp));
  on('scanQrBtn', 'click', () => void openQrScanner());
  document.querySelectorAll<HTMLElement>('.join-btn').forEach((el) =>
    el.addEventListener('click', () => joinLan(el.dataset.url ?? '')),
  );
  on('manualJoinBtn', 'click', manualJoin);
  bindSupport(page);
}
