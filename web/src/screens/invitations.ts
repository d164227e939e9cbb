// How a room's address travels to the guests: the invitation that the host's
// invite modal shows as text and draws as a QR code.
import QRCode from 'qrcode';
import type { RoomBeacon } from '../room/room-beacon';
import { ui } from './ui-state';

const HTTP_SCHEME = /^https?:\/\//i;

function parseWithScheme(address: string): URL {
  return new URL(HTTP_SCHEME.test(address) ? address : 'https://' + address);
}

/** A fixed domain's invitation: its origin with the relay reached on "/ws". Throws when it does not parse. */
export function domainInvitation(domain: string): string {
  const url = parseWithScheme(domain);
  const wsScheme = url.protocol === 'https:' ? 'wss:' : 'ws:';
  return `${url.protocol}//${url.host}/?ws=${wsScheme}//${url.host}/ws`;
}

/** A relay or MQTT room's invitation link. Throws when the address does not parse. */
export function internetInvitation(domain: string, server: string, roomId: string, token: string, protoType: string): string {
  const base = domain.trim().replace(/\/$/, '') || server.replace(/^wss?:\/\//i, 'https://');
  const url = parseWithScheme(base);
  url.searchParams.set('room', roomId);
  if (server) url.searchParams.set('srv', server);
  if (token) url.searchParams.set('token', token);
  if (protoType) url.searchParams.set('proto', protoType);
  return url.toString();
}

export function setLanInvitation(beacon: RoomBeacon): void {
  ui.hostWsUrl = beacon.wsUrl;
  ui.inviteText = beacon.webUrl || beacon.wsUrl;
  ui.invitationKind = 'lan';
}

export function setDomainInvitation(domain: string, beacon: RoomBeacon): void {
  const text = domainInvitation(domain);
  ui.hostWsUrl = beacon.wsUrl;
  ui.inviteText = text;
  ui.invitationKind = 'domain';
}

export function setInternetInvitation(domain: string, server: string, roomId: string, token: string, protoType: string): void {
  const text = internetInvitation(domain, server, roomId, token, protoType);
  ui.hostWsUrl = '';
  ui.inviteText = text;
  ui.invitationKind = 'internet';
}

/** The invitation as shown and encoded. */
export function currentInvitation(): string {
  return ui.inviteText || ui.hostWsUrl;
}

export const INVITE_QR_OPTIONS = {
  width: 184,
  margin: 2,
  color: { dark: '#101217', light: '#ffffff' },
} as const;

export function drawInviteQr(canvasId: string): void {
  const canvas = document.getElementById(canvasId);
  const text = currentInvitation();
  if (!(canvas instanceof HTMLCanvasElement) || !text) return;
  // A text too long for a QR code leaves the canvas blank; the modal still shows it as text.
  QRCode.toCanvas(canvas, text, INVITE_QR_OPTIONS).catch(() => {});
}
