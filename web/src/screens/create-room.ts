// The desktop lobby's create roads: a LAN room, a fixed tunnel domain over the
// LAN room service, or a relay / MQTT room with no native command.
import type { RoomBeacon } from '../room/room-beacon';
import { roomServerAddress } from '../room/wan-address';
import { enterRoom } from '../session/enter-room';
import { lobbySettings } from '../session/lobby-settings';
import { session } from '../session/session';
import { showAlert } from '../shell/alert';
import { invoke } from '../shell/bridge';
import { errorText } from '../shell/error-text';
import { wanSettings } from '../shell/stored-settings';
import { unlockSoundEngines } from '../sound/engines';
import { domainInvitation, setDomainInvitation, setInternetInvitation, setLanInvitation } from './invitations';
import { ui } from './ui-state';

export const CREATE_FAILED_TITLE = '创建对局失败';
export const EXAMPLE_DOMAIN = 'https://party.example.com';

export function randomRoomId(random: () => number = Math.random): string {
  return String(1000 + Math.floor(random() * 9000));
}

/** Addresses that point back at this machine, which no guest on the internet reaches. */
export function isLoopbackAddress(address: string): boolean {
  return /^https?:\/\/(127\.0\.0\.1|localhost)/i.test(address);
}

export function fixedRoomId(text: string): string {
  return text.replace(/[^A-Za-z0-9_-]/g, '');
}

const trimDomain = (text: string) => text.trim().replace(/\/$/, '');

async function startHostRoom(roomId: string): Promise<RoomBeacon> {
  return invoke<RoomBeacon>('start_host_room', { roomId, hostName: session.myName });
}

async function createLan(): Promise<void> {
  const id = randomRoomId();
  const beacon = await startHostRoom(id);
  setLanInvitation(beacon);
  ui.inviteModalOpen = true;
  enterRoom(true, beacon.wsUrl, id, 'lan');
}

async function createTunnelDomain(): Promise<void> {
  const domain = trimDomain(wanSettings.webDomain);
  if (!domain) {
    showAlert('请填写您的「穿透固定域名」，例如 ' + EXAMPLE_DOMAIN, '缺少穿透域名');
    return;
  }
  if (isLoopbackAddress(domain)) {
    showAlert('不能填写本地回环地址（127.0.0.1 / localhost），请填写公网穿透域名。', '无效的域名');
    return;
  }
  // A domain that does not parse must fail before a LAN room is started that no invitation reaches.
  domainInvitation(domain);
  const id = randomRoomId();
  const beacon = await startHostRoom(id);
  setDomainInvitation(domain, beacon);
  ui.inviteModalOpen = true;
  enterRoom(true, beacon.wsUrl, id, 'lan');
}

/** The stored server address as an internet room uses it (a relay's completed to ws://). */
export function chosenServerAddress(): string {
  return roomServerAddress(wanSettings.serverAddr, wanSettings.protoType === 'ws_relay');
}

function createInternet(): void {
  const domain = trimDomain(wanSettings.webDomain);
  const server = chosenServerAddress();
  if (!domain && !server) {
    showAlert(
      '请先填写您的「网页入口域名」或「通信节点地址」；若无自建服务器，请切换到「局域网直连」并使用一键开启映射。',
      '缺少远程服务器配置',
    );
    return;
  }
  if (domain && isLoopbackAddress(domain)) {
    showAlert(
      '不能填写本地回环地址（127.0.0.1 / localhost），外网好友将无法访问，请填写公网域名或公网 IP。',
      '无效的远程地址',
    );
    return;
  }
  const id = fixedRoomId(wanSettings.fixedRoomId) || randomRoomId();
  setInternetInvitation(domain, server, id, wanSettings.token, wanSettings.protoType);
  ui.inviteModalOpen = true;
  enterRoom(true, id, id, 'wan', { ...wanSettings, serverAddr: server });
}

let creating = false;

/** The create button: one creation at a time; taps while one runs are ignored. */
export async function createRoom(): Promise<void> {
  if (creating) return;
  creating = true;
  unlockSoundEngines();
  ui.tunnelStarting = false;
  try {
    if (lobbySettings.transportMode === 'lan') await createLan();
    else if (wanSettings.protoType === 'tunnel_domain') await createTunnelDomain();
    else createInternet();
  } catch (err) {
    showAlert(errorText(err), CREATE_FAILED_TITLE);
  } finally {
    creating = false;
  }
}
