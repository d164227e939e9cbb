// Looks at the LAN room's ports from outside: whether a TCP listener answers,
// and the UDP beacons the room announces.
import dgram from 'node:dgram';
import net from 'node:net';
import type { RoomBeacon } from '../../../web/src/room/room-beacon';

export const LAN_ADDRESS = process.env.MW_LAN_ADDRESS ?? '10.231.0.2';
export const WEB_PORT = 9526;
export const WS_PORT = 9527;
export const BEACON_PORT = 9528;

/** 'open' when a TCP connection is accepted, else the connection error's code. */
export function probePort(port: number, host = LAN_ADDRESS): Promise<string> {
  return new Promise((resolve) => {
    const socket = net.connect({ port, host });
    socket.once('connect', () => {
      socket.destroy();
      resolve('open');
    });
    socket.once('error', (err: NodeJS.ErrnoException) => resolve(err.code ?? String(err)));
  });
}

/** Polls until the port reports `want` ('open' or an error code such as ECONNREFUSED). */
export async function waitForLanPort(port: number, want: string, timeoutMs = 5_000, host = LAN_ADDRESS): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  let seen = '';
  while (Date.now() < deadline) {
    seen = await probePort(port, host);
    if (seen === want) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`port ${port}: expected ${want}, still ${seen}`);
}

/**
 * Listens on the beacon port until a beacon satisfies `ok`, and returns it with
 * the raw text of every datagram heard before it. Holds the port only while it waits.
 */
export async function waitForBeacon(
  ok: (b: RoomBeacon) => boolean,
  timeoutMs = 5_000,
): Promise<{ beacon: RoomBeacon; heard: string[] }> {
  const socket = dgram.createSocket({ type: 'udp4', reuseAddr: true });
  const heard: string[] = [];
  try {
    return await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no matching beacon in ${timeoutMs} ms; heard: ${heard.join(' | ')}`)), timeoutMs);
      socket.on('message', (data) => {
        const text = data.toString('utf8');
        heard.push(text);
        try {
          const beacon = JSON.parse(text) as RoomBeacon;
          if (ok(beacon)) {
            clearTimeout(timer);
            resolve({ beacon, heard });
          }
        } catch {
          // not a room record
        }
      });
      socket.once('error', (err) => {
        clearTimeout(timer);
        reject(err);
      });
      socket.bind(BEACON_PORT);
    });
  } finally {
    await new Promise<void>((r) => socket.close(() => r()));
  }
}
