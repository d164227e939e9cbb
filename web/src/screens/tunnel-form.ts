// The tunnel form in the invite modal of a LAN room that the desktop window
// hosts: the FRP settings, the one-click start and the copy button.
import { escapeHtml } from '../shell/escape';
import { frpSettings, saveFrpSettings, type FrpSettings } from '../shell/frp-settings';
import { session } from '../session/session';
import { copyToClipboard } from './clipboard';
import { currentInvitation } from './invitations';
import { isDomainMode, startPublicTunnel } from './tunnel-request';
import { ui, type PageContext } from './ui-state';

const MODES: Array<[string, string]> = [
  ['tcp', 'TCP 端口映射（IP:远程端口）'],
  ['http', 'HTTP 域名映射'],
  ['https', 'HTTPS 域名映射'],
];

/** Only the host of a LAN room in the desktop window publishes it; fixed-domain and internet rooms have their own road. */
export function showsTunnelForm(isHost: boolean): boolean {
  return ui.isDesktopApp && isHost && session.roomTransport === 'lan' && ui.invitationKind === 'lan';
}

type FieldKind = 'text' | 'numeric' | 'secret';

// The token is drawn as a password field: the invite modal is the screen the
// host turns towards the table.
function field(id: string, label: string, value: string, hint: string, kind: FieldKind = 'text'): string {
  const type = kind === 'secret' ? 'password' : 'text';
  return (
    `<label class="tunnel-field"><span class="field-label">${label}</span>` +
    `<input id="${id}" type="${type}" value="${escapeHtml(value)}" placeholder="${escapeHtml(hint)}"` +
    `${kind === 'numeric' ? ' inputmode="numeric"' : ''} autocomplete="off" spellcheck="false"></label>`
  );
}

function modeSelect(): string {
  const current = frpSettings.proxyMode.trim().toLowerCase();
  const options = MODES.map(
    ([value, label]) => `<option value="${value}"${value === current ? ' selected' : ''}>${label}</option>`,
  ).join('');
  return (
    `<label class="tunnel-field"><span class="field-label">映射方式</span>` +
    `<select id="frpModeSel">${options}</select></label>`
  );
}

function formBody(): string {
  const s = frpSettings;
  const modeField = isDomainMode(s.proxyMode)
    ? field('frpDomainInp', '穿透绑定域名', s.customDomain, '必填，如 party.example.com')
    : field('frpRportInp', '远程公网端口', s.remotePort, '必填，如 19526', 'numeric');
  const start = ui.tunnelStarting
    ? `<button id="startTunnelBtn" type="button" class="btn primary tunnel-start-btn" disabled>⏳ 正在打通外网映射…</button>`
    : `<button id="startTunnelBtn" type="button" class="btn primary tunnel-start-btn">🚀 一键开启外网映射</button>`;
  return (
    `<div class="tunnel-form">` +
    `<div class="tunnel-form-title">自建 FRP 服务器 · 外网好友免同 Wi-Fi 加入</div>` +
    field('frpAddrInp', '穿透服务器 IP / 域名', s.serverAddr, '必填，如 1.2.3.4 或 frp.example.com') +
    `<div class="tunnel-row">` +
    field('frpPortInp', '服务器端口', s.serverPort, '如 7000', 'numeric') +
    field('frpTokenInp', '鉴权 Token', s.token, '选填', 'secret') +
    `</div>` +
    modeSelect() +
    modeField +
    start +
    `<div class="muted small tunnel-note">打通后上方二维码与链接即换成公网地址，外网好友扫码或点链接即可加入。</div>` +
    `</div>`
  );
}

/** The section below the invitation text; empty where the form is not offered. */
export function renderTunnelSection(isHost: boolean): string {
  if (!showsTunnelForm(isHost)) return '';
  const open = ui.tunnelFormOpen;
  return (
    `<div class="tunnel-section">` +
    `<div class="tunnel-actions">` +
    `<button id="copyWechatLinkBtn" type="button" class="btn small">📋 复制链接发微信</button>` +
    `<button id="toggleFrpFormBtn" type="button" class="btn small${open ? ' active' : ''}" aria-expanded="${open}">` +
    `🌍 一键开启映射 ${open ? '▲' : '▼'}</button>` +
    `</div>` +
    (open ? formBody() : '') +
    `</div>`
  );
}

const TEXT_FIELDS: Array<[string, keyof FrpSettings]> = [
  ['frpAddrInp', 'serverAddr'],
  ['frpPortInp', 'serverPort'],
  ['frpTokenInp', 'token'],
  ['frpRportInp', 'remotePort'],
  ['frpDomainInp', 'customDomain'],
];

function onClick(id: string, handler: () => void): void {
  document.getElementById(id)?.addEventListener('click', handler);
}

/** Binds whichever of the form's elements the last draw holds. */
export function bindTunnelForm(page: PageContext): void {
  for (const [id, key] of TEXT_FIELDS) {
    const input = document.getElementById(id);
    if (!(input instanceof HTMLInputElement)) continue;
    input.addEventListener('input', () => {
      frpSettings[key] = input.value.trim();
      saveFrpSettings();
    });
  }
  const mode = document.getElementById('frpModeSel');
  if (mode instanceof HTMLSelectElement) {
    mode.addEventListener('change', () => {
      frpSettings.proxyMode = mode.value;
      saveFrpSettings();
      page.redraw();
    });
  }
  onClick('toggleFrpFormBtn', () => {
    ui.tunnelFormOpen = !ui.tunnelFormOpen;
    page.redraw();
  });
  onClick('copyWechatLinkBtn', () => void copyToClipboard(currentInvitation()));
  onClick('startTunnelBtn', () => void startPublicTunnel(page.redraw));
}
