// The tunnel form in the invite modal of a LAN room that the desktop window
// hosts: drawn for that host only, showing the stored settings, checking the
// ports before the request, showing the command's failure, and turning the
// invitation into the tunnel's link after a success.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  Harness,
  fillTunnelForm,
  openDesktopPage,
  openPage,
  openTunnelForm,
  startTunnelAndWait,
  tunnelFormShows,
  tunnelStorage,
  usePageRig,
  waitForRoom,
} from './support';
import { alertText, bridgeCalls, heldBridgeScript, readCanvasQr } from './support/screens';

const rig = usePageRig({ lanRelay: true });
const REMOTE_PORT_MSG = 'TCP 端口模式下请填写 1 到 65535 之间的整数作为远程公网端口（如 19526）';
const SERVER_PORT_MSG = '请填写 1 到 65535 之间的整数作为穿透服务器端口（如 7000）';

const storedSettings = {
  serverAddr: '127.0.0.1',
  serverPort: '7100',
  token: 'a"b',
  proxyMode: 'tcp',
  remotePort: '29526',
} as const;

async function dismissAlert(page: Page): Promise<void> {
  await page.click('#mwAlertOkBtn');
  await page.waitForSelector('#mwAlertMask', { state: 'detached' });
}

describe('tunnel form on the LAN road', () => {
  let harness: Harness;
  beforeAll(async () => {
    harness = await Harness.start();
  });
  afterAll(async () => {
    await harness?.stop();
  });

  test('the LAN host sees it with its stored settings and gets the command failure in an alert; guests and fixed-domain rooms never see it', async () => {
    const { page: host, calls, context } = await openDesktopPage(rig.browser, harness, {
      storage: { mirthwick_name_v2: '房主', ...tunnelStorage(storedSettings) },
    });
    await host.setViewportSize({ width: 420, height: 780 });
    await host.click('#createRoomBtn');
    await host.waitForSelector('#toggleFrpFormBtn');
    expect(await host.locator('#frpAddrInp').count()).toBe(0);

    await openTunnelForm(host);
    expect(await tunnelFormShows(host)).toEqual(storedSettings);
    await fillTunnelForm(host, { proxyMode: 'https' });
    expect(await host.locator('#frpRportInp').count()).toBe(0);
    expect(await host.inputValue('#frpDomainInp')).toBe('');
    await fillTunnelForm(host, { proxyMode: 'tcp', serverAddr: '  127.0.0.1 ' });
    expect(await host.evaluate(() => [localStorage.getItem('mw_frp_addr'), localStorage.getItem('mw_frp_mode')])).toEqual([
      '127.0.0.1',
      'tcp',
    ]);

    // The ports are checked before the command is called.
    for (const [values, msg] of [
      [{ remotePort: '70000' }, REMOTE_PORT_MSG],
      [{ remotePort: '29526', serverPort: '7a' }, SERVER_PORT_MSG],
    ] as const) {
      await fillTunnelForm(host, values);
      await startTunnelAndWait(host);
      expect(await alertText(host)).toEqual({ title: '🥂 端口填写有误', msg });
      await dismissAlert(host);
    }
    expect(calls).not.toContain('start_public_tunnel');

    // The command's failure text reaches the user as it is.
    await fillTunnelForm(host, { serverPort: '7100' });
    await startTunnelAndWait(host);
    const shown = await alertText(host);
    const config = { serverAddr: '127.0.0.1', serverPort: 7100, token: 'a"b', proxyMode: 'tcp', remotePort: 29526, customDomain: null };
    const direct = await harness.settle('start_public_tunnel', { config });
    expect(direct.error).toBeTruthy();
    expect(shown).toEqual({ title: '🥂 FRP 映射失败', msg: direct.error });
    expect(calls.filter((c) => c === 'start_public_tunnel')).toHaveLength(1);
    await dismissAlert(host);
    expect(await host.isEnabled('#startTunnelBtn')).toBe(true);

    // A guest's page, loaded from the room's own web server, has no modal and no form.
    const webUrl = (await host.locator('.qr-url-code').innerText()).trim();
    const { page: guest, context: guestContext } = await openPage(rig.browser, webUrl, { storage: { mirthwick_name_v2: '客人' } });
    await guest.click('#webJoinNowBtn');
    await guest.waitForFunction(() => document.querySelector('#app')?.textContent?.includes('房主'));
    for (const id of ['#toggleFrpFormBtn', '#frpAddrInp', '#startTunnelBtn', '#qrModalBackdrop']) {
      expect(await guest.locator(id).count()).toBe(0);
    }

    // A fixed-domain room, hosted over the same LAN service, has its own road and no form.
    await host.click('#leaveBtn');
    await host.waitForSelector('#createRoomBtn');
    await host.evaluate(() => {
      localStorage.setItem('mw_wan_proto_type', 'tunnel_domain');
      localStorage.setItem('mw_wan_web_domain', 'party.example.com');
    });
    await host.reload();
    await host.click('#modeWanBtn');
    await host.click('#createRoomBtn');
    await host.waitForSelector('#qrModalBackdrop');
    expect(await host.textContent('.qr-url-code')).toContain('party.example.com');
    expect(await host.locator('#toggleFrpFormBtn').count()).toBe(0);
    await Promise.all([context.close(), guestContext.close()]);
  });
});

describe('tunnel form with a held answer', () => {
  const inviteUrl = 'http://203.0.113.7:29526/?ws=ws://203.0.113.7:29526/ws';
  const tunnelInfo = { publicBaseUrl: 'http://203.0.113.7:29526', publicWsUrl: 'ws://203.0.113.7:29526/ws', inviteUrl };

  test('the start button shows the start under way, sends one request, and the invitation (text, QR code, copy) becomes the tunnel link', async () => {
    const beacon = {
      roomId: '1',
      hostName: '房主',
      wsUrl: rig.lanRelay.url,
      webUrl: `http://10.231.0.2:9526/?ws=${rig.lanRelay.url}`,
      locked: false,
      playerCount: 1,
    };
    const bridge = heldBridgeScript(
      { start_host_room: { value: beacon }, stop_host_room: { value: null }, start_public_tunnel: { value: tunnelInfo } },
      ['start_public_tunnel'],
    );
    const { page, context } = await openPage(rig.browser, rig.site.url, {
      initScript: bridge,
      storage: { mirthwick_name_v2: '房主', ...tunnelStorage({ serverAddr: '203.0.113.7', token: '  ' }) },
    });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: rig.site.url });
    const copyGives = async (text: string) => {
      await page.click('#copyWechatLinkBtn');
      await expect.poll(() => page.evaluate(() => navigator.clipboard.readText())).toBe(text);
    };
    await page.click('#createRoomBtn');
    await waitForRoom(page, 's.connected && s.isHost');
    await copyGives(beacon.webUrl);
    await fillTunnelForm(page, { remotePort: '29526' });

    // Two clicks in one go: the second finds the start under way and does nothing.
    await page.evaluate(() => {
      const button = document.getElementById('startTunnelBtn')!;
      button.click();
      button.click();
    });
    expect(await page.isDisabled('#startTunnelBtn')).toBe(true);
    expect(await page.textContent('#startTunnelBtn')).toBe('⏳ 正在打通外网映射…');
    const requests = (await bridgeCalls(page)).filter((c) => c.cmd === 'start_public_tunnel');
    expect(requests.map((c) => c.args)).toEqual([
      {
        config: { serverAddr: '203.0.113.7', serverPort: 7000, token: '  ', proxyMode: 'tcp', remotePort: 29526, customDomain: null },
      },
    ]);

    await page.evaluate(() => (window as any).__mwRelease('start_public_tunnel'));
    await page.waitForSelector('#startTunnelBtn:not([disabled])');
    expect(await page.textContent('#mwToastBanner')).toBe('🍻 FRP 外网映射已打通');
    expect(await page.textContent('.qr-url-code')).toBe(inviteUrl);
    await expect.poll(() => readCanvasQr(page, '#hostQrCanvas')).toBe(inviteUrl);
    await copyGives(inviteUrl);
    await context.close();
  });
});
