// The real desktop program under Xvfb publishes the room's port through the
// FRP stand-ins, and closing its window stops the frpc it started: the
// public port stops forwarding. Runs inside the test namespace.
import { afterAll, describe, expect, test } from 'vitest';
import { startStandinFrps, standinFrpcFolder, waitForPort, waitForRefusal } from './support';
import { WindowDriver, windowDriverMissing } from './support/window-driver';

const missing = windowDriverMissing();
if (missing) console.warn(`desktop tunnel test skipped: ${missing}`);

const FRPS_PORT = 7000;
const REMOTE_PORT = 19526;

describe.skipIf(missing !== null)('the desktop program and its tunnel', () => {
  const folder = standinFrpcFolder();
  afterAll(() => folder.remove());

  test('closing the window stops the frpc that start_public_tunnel started', async () => {
    const frps = await startStandinFrps(FRPS_PORT, 'tok');
    const win = await WindowDriver.start(folder.env);
    try {
      const info = await win.evaluate(
        `return await window.__MIRTHWICK_IPC__.invoke('start_public_tunnel', { config: {
           serverAddr: '127.0.0.1', serverPort: ${FRPS_PORT}, token: 'tok', proxyMode: 'tcp', remotePort: ${REMOTE_PORT} } });`,
      );
      expect(info).toEqual({
        publicBaseUrl: `http://127.0.0.1:${REMOTE_PORT}`,
        publicWsUrl: `ws://127.0.0.1:${REMOTE_PORT}/ws`,
        inviteUrl: `http://127.0.0.1:${REMOTE_PORT}/?ws=ws://127.0.0.1:${REMOTE_PORT}/ws`,
      });
      await waitForPort(REMOTE_PORT);
    } finally {
      await win.stop();
    }
    await waitForRefusal(REMOTE_PORT);
    await frps.stop();
  });
});
