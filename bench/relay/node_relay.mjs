// The peer of the relay benchmark: a minimal Node `ws` broadcast relay with
// the same rules (every text to every client, the sender included; ROOM_LOCK
// recognised; binary not relayed).
import { createRequire } from 'node:module';

// `ws` is installed with the web client's packages.
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] ?? 9600);
const server = new WebSocketServer({ port, host: '0.0.0.0' });
let locked = false;

server.on('connection', (socket) => {
  // A malformed frame from one client closes that client, not the relay.
  socket.on('error', () => socket.terminate());
  socket.on('message', (data, isBinary) => {
    if (isBinary) return;
    const text = data.toString();
    try {
      const msg = JSON.parse(text);
      if (msg && typeof msg === 'object' && !Array.isArray(msg) && msg.type === 'ROOM_LOCK' && typeof msg.locked === 'boolean') {
        locked = msg.locked;
      }
    } catch {
      // not JSON: relayed all the same
    }
    for (const client of server.clients) {
      if (client.readyState === 1) client.send(text);
    }
  });
});
server.on('listening', () => console.log('ready'));
