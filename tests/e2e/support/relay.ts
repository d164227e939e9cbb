// A WebSocket relay for internet rooms: connections are grouped by the "room"
// query parameter and, when the relay has a token, must carry it as "token".
// In plain mode it behaves like the LAN relay instead: any path, no checks, and
// every text frame goes to every connection, the sender's own included.
import type { IncomingMessage } from 'node:http';
import { WebSocketServer, type WebSocket } from 'ws';

export interface RelayOptions {
  token?: string;
  plain?: boolean;
}

export interface RelayFrame {
  room: string;
  text: string;
}

export interface Relay {
  url: string;
  port: number;
  /** Every text frame received, in order. */
  frames: RelayFrame[];
  /** Upgrades refused for a missing room or a wrong token. */
  refused: number;
  /** Connections per room right now. */
  connectionCount(room?: string): number;
  close(): Promise<void>;
}

const PLAIN_ROOM = '';

export async function startRelay(options: RelayOptions = {}): Promise<Relay> {
  const rooms = new Map<string, Set<WebSocket>>();
  const frames: RelayFrame[] = [];
  let refused = 0;

  const roomOf = (req: IncomingMessage): string | null => {
    if (options.plain) return PLAIN_ROOM;
    const q = new URL(req.url ?? '/', 'http://x').searchParams;
    const room = q.get('room');
    if (!room) return null;
    if (options.token !== undefined && q.get('token') !== options.token) return null;
    return room;
  };

  const wss = new WebSocketServer({
    host: '127.0.0.1',
    port: 0,
    verifyClient: (info: { req: IncomingMessage }) => {
      const ok = roomOf(info.req) !== null;
      if (!ok) refused++;
      return ok;
    },
  });
  await new Promise<void>((resolve) => wss.once('listening', () => resolve()));

  wss.on('connection', (ws, req) => {
    const room = roomOf(req) as string;
    let peers = rooms.get(room);
    if (!peers) rooms.set(room, (peers = new Set()));
    peers.add(ws);
    ws.on('message', (data, isBinary) => {
      if (isBinary) return;
      const text = data.toString();
      frames.push({ room, text });
      for (const peer of peers!) {
        if ((options.plain || peer !== ws) && peer.readyState === peer.OPEN) peer.send(text);
      }
    });
    ws.on('close', () => peers!.delete(ws));
  });

  const port = (wss.address() as { port: number }).port;
  return {
    url: `ws://127.0.0.1:${port}`,
    port,
    frames,
    get refused() {
      return refused;
    },
    connectionCount: (room) =>
      room === undefined ? [...rooms.values()].reduce((n, s) => n + s.size, 0) : rooms.get(room)?.size ?? 0,
    close: () =>
      new Promise<void>((resolve) => {
        for (const client of wss.clients) client.terminate();
        wss.close(() => resolve());
      }),
  };
}
