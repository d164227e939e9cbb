// A WebSocket to a room relay: the LAN host's own, a fixed domain's, or an
// internet relay. No reconnection: a closed socket stays closed.
import type { LinkEvents, RoomLink } from './room-link';

const WS_OPEN = 1;

export type SocketMaker = (address: string) => WebSocket;

const browserSocket: SocketMaker = (address) => new WebSocket(address);

/** The link, or null when the platform refuses the address outright. */
export function openLanSocket(address: string, events: LinkEvents, makeSocket: SocketMaker = browserSocket): RoomLink | null {
  let ws: WebSocket;
  try {
    ws = makeSocket(address);
  } catch (err) {
    // An address the platform refuses outright never opens.
    console.error('cannot open room socket', err);
    queueMicrotask(() => events.neverOpened());
    return null;
  }
  let ended = false;
  let opened = false;
  ws.onopen = () => {
    if (ended) return;
    opened = true;
    events.socketOpened();
  };
  ws.onmessage = (event) => {
    if (!ended) events.text(event.data);
  };
  ws.onclose = () => {
    if (ended) return;
    events.closed();
    if (!opened) events.neverOpened();
  };
  return {
    send(text) {
      if (ws.readyState === WS_OPEN) ws.send(text);
    },
    close() {
      ended = true;
      try {
        ws.close();
      } catch {
        // already closed
      }
    },
  };
}
