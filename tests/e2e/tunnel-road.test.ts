// A LAN room published on the internet through the tunnel, with the FRP
// stand-ins in place of frpc and the user's server: the desktop host starts
// the tunnel from its invite modal, the invitation becomes the tunnel's link,
// and a phone opens that link, loads the page through the remote port and
// joins the room over "/ws" on the same port.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import {
  Harness,
  fillTunnelForm,
  openDesktopPage,
  openPage,
  startStandinFrps,
  standinFrpcFolder,
  startTunnelAndWait,
  tunnelStorage,
  usePageRig,
  waitForRefusal,
  type StandinFrpcFolder,
  type StandinFrps,
} from './support';
import { alertText, readCanvasQr } from './support/screens';

const rig = usePageRig({});
const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots');
const SERVER_PORT = 7000;
const REMOTE_PORT = 19526;
const INVITE = `http://127.0.0.1:${REMOTE_PORT}/?ws=ws://127.0.0.1:${REMOTE_PORT}/ws`;

let frps: StandinFrps;
let frpc: StandinFrpcFolder;
let harness: Harness;

beforeAll(async () => {
  frpc = standinFrpcFolder();
  frps = await startStandinFrps(SERVER_PORT, 'T0ken');
  harness = await Harness.start(undefined, frpc.env);
});

afterAll(async () => {
  await harness?.stop();
  await frps?.stop();
  frpc?.remove();
});

test('the host publishes its LAN room and a phone joins it through the tunnel', async () => {
  const { page: host, context } = await openDesktopPage(rig.browser, harness, {
    storage: { mirthwick_name_v2: '房主', ...tunnelStorage({ serverAddr: '127.0.0.1', serverPort: String(SERVER_PORT), token: 'T0ken', proxyMode: 'tcp' }) },
  });
  await host.setViewportSize({ width: 420, height: 780 });
  await host.click('#createRoomBtn');
  await host.waitForSelector('#toggleFrpFormBtn');
  await fillTunnelForm(host, { remotePort: String(REMOTE_PORT) });
  await startTunnelAndWait(host);
  expect(await host.textContent('#mwToastBanner')).toBe('🍻 FRP 外网映射已打通');
  expect(await host.textContent('.qr-url-code')).toBe(INVITE);
  // frpc's file is in the user's own folder of the temporary folder, for the user's eyes only.
  expect(fs.statSync(frpc.configFile).mode & 0o777).toBe(0o600);
  expect(fs.statSync(path.dirname(frpc.configFile)).mode & 0o777).toBe(0o700);
  expect(fs.existsSync(path.join(frpc.dir, 'mirthwick_frpc.toml'))).toBe(false);
  await expect.poll(() => readCanvasQr(host, '#hostQrCanvas')).toBe(INVITE);
  await host.screenshot({ path: path.join(shots, 'tunnel-invitation.png') });

  // The phone knows only the public link: page, script and the room all come through the remote port.
  const { page: phone, context: phoneContext, errors } = await openPage(rig.browser, INVITE);
  await phone.fill('#webNameInput', '远方');
  await phone.click('#webJoinNowBtn');
  await phone.waitForSelector('#leaveBtn');
  await host.waitForFunction(() => document.querySelector('#app')?.textContent?.includes('远方'));
  await phone.waitForFunction(() => document.querySelector('#app')?.textContent?.includes('房主'));
  expect(errors).toEqual([]);

  // Leaving the room stops the tunnel: the remote port closes.
  await host.click('#leaveBtn');
  await host.waitForSelector('#createRoomBtn');
  await waitForRefusal(REMOTE_PORT);
  await Promise.all([context.close(), phoneContext.close()]);
});

test("the domain field's hint and the program's message for an empty domain name the same example", async () => {
  const { page: host, context } = await openDesktopPage(rig.browser, harness, {
    storage: { mirthwick_name_v2: '房主', ...tunnelStorage({ serverAddr: '127.0.0.1', serverPort: String(SERVER_PORT), token: 'T0ken' }) },
  });
  await host.click('#createRoomBtn');
  await host.waitForSelector('#toggleFrpFormBtn');
  await fillTunnelForm(host, { proxyMode: 'https', customDomain: '' });
  const hint = await host.getAttribute('#frpDomainInp', 'placeholder');
  const example = /如 (\S+)/.exec(hint ?? '')?.[1];
  expect(example).toBeTruthy();
  await startTunnelAndWait(host);
  expect(await alertText(host)).toEqual({ title: '🥂 FRP 映射失败', msg: `域名模式下请填写穿透绑定域名（如 ${example}）` });
  await context.close();
});
