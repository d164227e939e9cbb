// Placeholder lobbies: the join form of the browser and the create/join card
// of the desktop window, with the ids the full lobbies use.
import { enterRoom } from '../room/enter-room';
import { isGameType } from '../room/types';
import { invoke } from '../shell/bridge';
import { escapeHtml } from '../shell/escape';
import { lobbySettings, page, wanSettings, type RoomBeacon } from '../shell/page-state';
import { pageParams } from '../shell/page-params';
import { renderApp } from '../shell/render';
import { LAST_WS_KEY, readStorage, saveMyName, writeStorage } from '../shell/stored-settings';
import { showAlert } from '../shell/alert';

const isWsAddress = (t: string) => /^wss?:\/\//i.test(t);

function takeName(input: HTMLInputElement | null): void {
  const typed = (input?.value ?? '').trim();
  if (typed) saveMyName(typed);
}

export function renderWebLobby(): string {
  const linkForm = !!pageParams.room && !pageParams.ws;
  const prefill = linkForm ? pageParams.room : pageParams.ws || readStorage(LAST_WS_KEY) || '';
  return (
    `<div class="screen lobby"><h1 class="lobby-brand-title">Mirthwick</h1>` +
    `<div class="card"><input id="webNameInput" maxlength="8" value="${escapeHtml(page.myName)}" placeholder="酒友02"></div>` +
    `<div class="card"><input id="webWsInput" value="${escapeHtml(prefill)}" placeholder="输入房间号 或 ws:// / wss://...">` +
    `<button id="webJoinNowBtn" class="btn primary mega-btn">🍻 确认加入酒局</button></div></div>`
  );
}

export function bindWebLobby(): void {
  const nameInput = document.getElementById('webNameInput') as HTMLInputElement | null;
  nameInput?.addEventListener('change', () => takeName(nameInput));
  document.getElementById('webJoinNowBtn')?.addEventListener('click', () => {
    const text = ((document.getElementById('webWsInput') as HTMLInputElement | null)?.value ?? '').trim();
    if (!text) {
      showAlert('请输入房间标识或连接地址');
      return;
    }
    takeName(nameInput);
    if (isWsAddress(text)) {
      writeStorage(LAST_WS_KEY, text);
      enterRoom(false, text, '', 'lan');
    } else {
      enterRoom(false, text, text, 'wan', { serverAddr: pageParams.srv, token: pageParams.token });
    }
  });
}

const PICKS = ['dice', 'bomb', 'poker', 'wheel', 'roulette', 'dream_jinhua'] as const;

export function renderAppLobby(): string {
  const mode = lobbySettings.transportMode;
  return (
    `<div class="screen lobby"><h1 class="lobby-brand-title">Mirthwick</h1>` +
    `<div class="card"><input id="nameInput" maxlength="8" value="${escapeHtml(page.myName)}"></div>` +
    `<div class="card"><div class="seg seg-mode-big">` +
    `<button id="modeLanBtn" class="${mode === 'lan' ? 'active' : ''}">🛜 局域网直连</button>` +
    `<button id="modeWanBtn" class="${mode === 'wan' ? 'active' : ''}">🌐 公网远程联机</button></div>` +
    `<div class="lobby-game-picker">` +
    PICKS.map(
      (g) => `<button class="dark-select-opt${g === lobbySettings.gameType ? ' active' : ''}" data-pick-gt="${g}">${g}</button>`,
    ).join('') +
    `</div><button id="createRoomBtn" class="btn primary large-sm">我是房主 · 创建对局</button></div>` +
    `<div class="card"><input id="manualUrlInput"><button id="manualJoinBtn" class="btn small">直连</button></div></div>`
  );
}

function randomRoomId(): string {
  return String(1000 + Math.floor(Math.random() * 9000));
}

async function createRoom(): Promise<void> {
  try {
    if (lobbySettings.transportMode === 'lan') {
      const id = randomRoomId();
      const beacon = (await invoke('start_host_room', { roomId: id, hostName: page.myName })) as RoomBeacon;
      page.hostWsUrl = beacon.wsUrl;
      page.inviteText = beacon.webUrl || beacon.wsUrl;
      enterRoom(true, beacon.wsUrl, id, 'lan');
      return;
    }
    const id = wanSettings.fixedRoomId.replace(/[^A-Za-z0-9_-]/g, '') || randomRoomId();
    page.hostWsUrl = '';
    enterRoom(true, id, id, 'wan', { ...wanSettings });
  } catch (err) {
    showAlert(String(err), '创建对局失败');
  }
}

export function bindAppLobby(): void {
  const nameInput = document.getElementById('nameInput') as HTMLInputElement | null;
  nameInput?.addEventListener('change', () => takeName(nameInput));
  document.getElementById('modeLanBtn')?.addEventListener('click', () => {
    lobbySettings.transportMode = 'lan';
    renderApp();
  });
  document.getElementById('modeWanBtn')?.addEventListener('click', () => {
    lobbySettings.transportMode = 'wan';
    renderApp();
  });
  document.querySelectorAll<HTMLElement>('[data-pick-gt]').forEach((el) =>
    el.addEventListener('click', () => {
      const gt = el.dataset.pickGt;
      if (isGameType(gt)) lobbySettings.gameType = gt;
      renderApp();
    }),
  );
  document.getElementById('createRoomBtn')?.addEventListener('click', () => void createRoom());
  document.getElementById('manualJoinBtn')?.addEventListener('click', () => {
    const text = ((document.getElementById('manualUrlInput') as HTMLInputElement | null)?.value ?? '').trim();
    if (!text) return;
    if (isWsAddress(text)) enterRoom(false, text, '', 'lan');
    else enterRoom(false, text, text, 'wan', { ...wanSettings });
  });
}
