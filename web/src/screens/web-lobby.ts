// The browser lobby: a join form that can never host.
import { showAlert } from '../shell/alert';
import { escapeHtml } from '../shell/escape';
import { pageParams } from '../shell/page-params';
import { LAST_WS_KEY, readStorage, writeStorage } from '../shell/stored-settings';
import { playEffect } from '../sound/effects';
import { unlockSoundEngines } from '../sound/engines';
import { isWsAddress, joinLan, joinWan } from './join-roads';
import { bindNameField, lobbyHeader, nameCard, takeName } from './lobby-header';
import { bindSupport, supportDialogMarkup } from './support-slot';
import type { PageContext } from './ui-state';

function inRoomLinkForm(): boolean {
  return !!pageParams.room && !pageParams.ws;
}

function prefill(): string {
  if (inRoomLinkForm()) return pageParams.room;
  return pageParams.ws || readStorage(LAST_WS_KEY) || '';
}

export function renderWebLobby(): string {
  const linkForm = inRoomLinkForm();
  return (
    `<div class="screen lobby">` +
    lobbyHeader() +
    `<p class="sub">${linkForm ? '🌐 公网自定义服务器联机 · 免安装秒进房' : '🛜 局域网 / 外网映射免安装版'}</p>` +
    nameCard('webNameInput') +
    `<div class="card"><div class="card-title">${linkForm ? '公网房间标识' : '连接地址 / 房间标识'}</div>` +
    `<div class="join-stack"><input id="webWsInput" type="text" value="${escapeHtml(prefill())}" placeholder="输入房间号 或 ws:// / wss://...">` +
    `<button id="webJoinNowBtn" class="btn primary mega-btn" type="button">🍻 确认加入酒局</button></div>` +
    `<div class="muted small join-note">提示：关闭静音键后点击加入，即可同步播放骰子与发牌音效</div>` +
    `</div>` +
    supportDialogMarkup() +
    `</div>`
  );
}

function joinNow(): void {
  const text = ((document.getElementById('webWsInput') as HTMLInputElement | null)?.value ?? '').trim();
  if (!text) {
    showAlert('请输入房间标识或连接地址');
    return;
  }
  takeName(document.getElementById('webNameInput') as HTMLInputElement | null);
  unlockSoundEngines();
  playEffect('safe');
  if (isWsAddress(text)) {
    writeStorage(LAST_WS_KEY, text);
    joinLan(text);
  } else {
    joinWan(text, { serverAddr: pageParams.srv, token: pageParams.token });
  }
}

export function bindWebLobby(page: PageContext): void {
  bindNameField('webNameInput');
  document.getElementById('webJoinNowBtn')?.addEventListener('click', joinNow);
  bindSupport(page);
}
