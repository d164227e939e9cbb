// The header row and the name card that both lobbies share.
import { escapeHtml } from '../shell/escape';
import { session, setMyName } from '../session/session';
import { APP_ICON_DATA_URL } from './app-icon-data';

export const APP_VERSION = '1.3.2';
export const SITE_URL = 'https://ondrel.com/mirthwick/';

export function lobbyHeader(): string {
  return (
    `<div class="lobby-header-row">` +
    `<h1 class="lobby-brand-title"><img class="lobby-brand-icon" src="${APP_ICON_DATA_URL}" alt="Mirthwick">Mirthwick</h1>` +
    `<div class="lobby-header-meta"><span class="lobby-ver-badge">v${APP_VERSION}</span>` +
    `<a class="lobby-site-btn" href="${SITE_URL}" target="_blank" rel="noopener noreferrer">官网</a></div>` +
    `</div>`
  );
}

export function nameCard(inputId: string): string {
  return (
    `<div class="card lobby-name-card"><div class="name-field-fit">` +
    `<label class="field-label" for="${inputId}">我的酒桌代号（最多4汉字/8字符）</label>` +
    `<input id="${inputId}" type="text" maxlength="8" value="${escapeHtml(session.myName)}" placeholder="酒友02">` +
    `</div><button id="donateAuthorBtn" class="btn donate-author-btn" type="button">` +
    `<img src="${APP_ICON_DATA_URL}" alt=""><span class="donate-author-label"><span>联系作者/</span><span>打赏作者</span></span>` +
    `</button></div>`
  );
}

/** The name rule: the trimmed value cut to 8, or the previous name when it is empty. */
export function takeName(input: HTMLInputElement | null): void {
  const typed = (input?.value ?? '').trim();
  setMyName(typed || session.myName);
}

export function bindNameField(inputId: string): void {
  const input = document.getElementById(inputId) as HTMLInputElement | null;
  input?.addEventListener('change', () => takeName(input));
}
