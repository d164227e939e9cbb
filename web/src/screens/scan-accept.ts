// Which decoded QR texts the scanner takes, and the join each one stands for.
import { linkQuery } from './link-query';

export type ScannedJoin =
  | { kind: 'lan'; address: string }
  | { kind: 'wan'; roomId: string; server: { serverAddr: string; token: string } | null };

const BARE_LAN = /^ws:\/\/[0-9.]+:\d+$/i;
const BARE_ROOM = /^\d{4}$/;
const INVITE_WS = /^wss?:\/\/[^\s/]+(\/ws)?$/i;

export function acceptScannedText(decoded: string): ScannedJoin | null {
  const text = decoded.trim();
  if (BARE_LAN.test(text)) return { kind: 'lan', address: text };
  if (BARE_ROOM.test(text)) return { kind: 'wan', roomId: text, server: null };
  const q = linkQuery(text);
  if (!q) return null;
  const ws = q.get('ws') ?? '';
  if (INVITE_WS.test(ws)) return { kind: 'lan', address: ws };
  const room = q.get('room') ?? '';
  if (BARE_ROOM.test(room)) {
    return { kind: 'wan', roomId: room, server: { serverAddr: q.get('srv') ?? '', token: q.get('token') ?? '' } };
  }
  return null;
}
