// The public-tunnel request: the host's settings become the native command's
// argument, and its answer becomes the room's invitation.
import { showAlert } from '../shell/alert';
import { invoke } from '../shell/bridge';
import { errorText } from '../shell/error-text';
import { frpSettings, type FrpSettings } from '../shell/frp-settings';
import { showToast } from '../shell/toast';
import { ui } from './ui-state';

/** The argument of `start_public_tunnel`. */
export interface FrpConfig {
  serverAddr: string;
  serverPort: number;
  token: string;
  proxyMode: string;
  remotePort: number | null;
  customDomain: string | null;
}

/** The answer of `start_public_tunnel`. */
export interface TunnelInfo {
  publicBaseUrl: string;
  publicWsUrl: string;
  inviteUrl: string;
}

export const TUNNEL_FAILED_TITLE = 'FRP 映射失败';
export const PORT_ALERT_TITLE = '端口填写有误';
export const SERVER_PORT_MSG = '请填写 1 到 65535 之间的整数作为穿透服务器端口（如 7000）';
export const REMOTE_PORT_MSG = 'TCP 端口模式下请填写 1 到 65535 之间的整数作为远程公网端口（如 19526）';

/** The number that a port text's leading digits give, or null when they give none or 0. */
function portNumber(text: string): number | null {
  const n = parseInt(text, 10);
  return Number.isNaN(n) || n === 0 ? null : n;
}

export function buildFrpConfig(s: FrpSettings): FrpConfig {
  return {
    serverAddr: s.serverAddr,
    serverPort: portNumber(s.serverPort) ?? 7000,
    token: s.token,
    proxyMode: s.proxyMode || 'tcp',
    remotePort: portNumber(s.remotePort),
    customDomain: s.customDomain || null,
  };
}

/** "http" and "https" bind a domain; every other mode publishes a TCP port, as the native side decides. */
export function isDomainMode(mode: string): boolean {
  const m = mode.trim().toLowerCase();
  return m === 'http' || m === 'https';
}

/** A whole number from 1 to 65535, written in ASCII digits. */
export function isPortText(text: string): boolean {
  const t = text.trim();
  return /^\d{1,5}$/.test(t) && Number(t) >= 1 && Number(t) <= 65535;
}

/** What is wrong with the port fields, or null; the remote port counts only in TCP mode. */
export function portProblem(s: FrpSettings): string | null {
  if (!isPortText(s.serverPort)) return SERVER_PORT_MSG;
  if (!isDomainMode(s.proxyMode) && !isPortText(s.remotePort)) return REMOTE_PORT_MSG;
  return null;
}

/**
 * The start button: one request at a time. The room itself is untouched; only
 * the invitation becomes the tunnel's link. `redraw` redraws the room frame.
 */
export async function startPublicTunnel(redraw: () => void): Promise<void> {
  if (ui.tunnelStarting) return;
  if (!frpSettings.serverAddr) {
    showAlert('请先填写国内 FRP 穿透服务器的 IP 或域名', '缺少服务器地址');
    return;
  }
  const problem = portProblem(frpSettings);
  if (problem) {
    showAlert(problem, PORT_ALERT_TITLE);
    return;
  }
  ui.tunnelStarting = true;
  redraw();
  try {
    const info = await invoke<TunnelInfo>('start_public_tunnel', { config: buildFrpConfig(frpSettings) });
    ui.inviteText = info.inviteUrl;
    showToast('FRP 外网映射已打通');
  } catch (err) {
    showAlert(errorText(err), TUNNEL_FAILED_TITLE);
  } finally {
    ui.tunnelStarting = false;
    redraw();
  }
}
