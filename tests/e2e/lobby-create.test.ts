// The desktop lobby's create roads, their alerts, and leaving a created room.
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import {
  openPage,
  stubBridgeScript,
  usePageRig,
  waitForRoom,
} from './support';
import { alertText, bridgeCalls, heldBridgeScript, readCanvasQr } from './support/screens';

const TOKEN = 't&k n';
const rig = usePageRig({ lanRelay: true, wanToken: TOKEN });
const pages: Page[] = [];

function beacon(roomId = '1') {
  const wsUrl = rig.lanRelay.url;
  return { roomId, hostName: 'h', wsUrl, webUrl: `http://10.231.0.2:9526/?ws=${wsUrl}`, locked: false, playerCount: 1 };
}

async function desktop(storage: Record<string, string> = {}, initScript?: string): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url, {
    storage: { mirthwick_name_v2: '房主', ...storage },
    initScript:
      initScript ?? stubBridgeScript({ start_host_room: { value: beacon() }, stop_host_room: { value: null } }),
  });
  pages.push(page);
  await page.waitForSelector('#createRoomBtn');
  return page;
}

const wan = (proto: string, extra: Record<string, string> = {}) => ({ mw_wan_proto_type: proto, ...extra });

describe('create roads', () => {
  test('LAN: start_host_room with a drawn id, the host joins its wsUrl, the invitation is the webUrl; leaving stops the room', async () => {
    const page = await desktop();
    await page.click('#createRoomBtn');
    const s = await waitForRoom(page, 's.connected && s.isHost');
    const [call] = await bridgeCalls(page);
    expect(call.cmd).toBe('start_host_room');
    expect(call.args).toEqual({ roomId: expect.stringMatching(/^[1-9]\d{3}$/), hostName: '房主' });
    expect(s.state.roomId).toBe(call.args.roomId);
    expect(await page.textContent('.badge')).toContain('内网');
    expect(await page.textContent('.qr-url-code')).toBe(beacon().webUrl);
    await expect.poll(() => readCanvasQr(page, '#hostQrCanvas')).toBe(beacon().webUrl);

    await page.click('#closeQrModalBtn');
    await page.click('#leaveBtn');
    await page.waitForSelector('#createRoomBtn');
    expect((await bridgeCalls(page)).map((c) => c.cmd)).toEqual(['start_host_room', 'stop_host_room']);
  });

  test('tunnel domain: invitation on the domain, the host on its LAN relay', async () => {
    const page = await desktop(wan('tunnel_domain', { mw_wan_web_domain: 'Party.Example.com:8443/' }));
    await page.click('#modeWanBtn');
    expect(await page.locator('#wanServerInp').count()).toBe(0);
    await page.click('#createRoomBtn');
    const s = await waitForRoom(page, 's.connected && s.isHost');
    const calls = await bridgeCalls(page);
    expect(calls.map((c) => c.cmd)).toEqual(['start_host_room']);
    expect(s.state.roomId).toBe(calls[0].args.roomId);
    expect(await page.textContent('.qr-url-code')).toBe(
      'https://party.example.com:8443/?ws=wss://party.example.com:8443/ws',
    );
    expect(await page.textContent('.badge')).toContain('内网');
  });

  test('relay: no native command, the fixed id cleaned, the relay joined with room and token', async () => {
    const page = await desktop(
      wan('ws_relay', { mw_wan_server_addr: rig.wanRelay.url, mw_wan_token: TOKEN, mw_wan_fixed_room: '房间 8_8' }),
    );
    await page.click('#modeWanBtn');
    await page.click('#createRoomBtn');
    const s = await waitForRoom(page, 's.connected && s.isHost');
    expect(s.state.roomId).toBe('8_8');
    expect(rig.wanRelay.connectionCount('8_8')).toBe(1);
    expect(await bridgeCalls(page)).toEqual([]);
    const invite = new URL((await page.textContent('.qr-url-code'))!);
    expect(Object.fromEntries(invite.searchParams)).toEqual({ room: '8_8', srv: rig.wanRelay.url, token: TOKEN, proto: 'ws_relay' });
    expect(await page.textContent('.badge')).toContain('🌐8_8');
    expect(await page.textContent('.qr-modal-title')).toBe('🌐 公网房间号：8_8');

    await page.click('#closeQrModalBtn');
    await page.click('#leaveBtn');
    await page.waitForSelector('#createRoomBtn');
    expect(await bridgeCalls(page)).toEqual([]);
  });

  test.each([
    ['tunnel domain empty', wan('tunnel_domain'), '缺少穿透域名', '请填写您的「穿透固定域名」，例如 https://party.example.com'],
    ['tunnel domain on loopback', wan('tunnel_domain', { mw_wan_web_domain: 'https://LOCALHOST' }), '无效的域名', '不能填写本地回环地址（127.0.0.1 / localhost），请填写公网穿透域名。'],
    ['tunnel domain that does not parse', wan('tunnel_domain', { mw_wan_web_domain: 'party.example.com:99999' }), '创建对局失败', /URL/],
    ['relay without domain or server', wan('mqtt_wss'), '缺少远程服务器配置', /^请先填写您的「网页入口域名」或「通信节点地址」/],
    ['relay domain on loopback', wan('ws_relay', { mw_wan_web_domain: 'http://127.0.0.1:8080' }), '无效的远程地址', /^不能填写本地回环地址/],
  ])('%s: alert, no native command, the lobby stays', async (_name, storage, title, msg) => {
    const page = await desktop(storage);
    await page.click('#modeWanBtn');
    await page.click('#createRoomBtn');
    const shown = await alertText(page);
    expect(shown.title).toBe('🥂 ' + title);
    if (typeof msg === 'string') expect(shown.msg).toBe(msg);
    else expect(shown.msg).toMatch(msg);
    expect(await bridgeCalls(page)).toEqual([]);
    expect(await page.locator('#createRoomBtn').count()).toBe(1);
  });

  test('a rejected start_host_room shows the native text under "创建对局失败"', async () => {
    const page = await desktop({}, stubBridgeScript({ start_host_room: { error: 'invalid args `hostName` for command `start_host_room`: <b>x</b>' } }));
    await page.click('#createRoomBtn');
    const shown = await alertText(page);
    expect(shown).toEqual({ title: '🥂 创建对局失败', msg: 'invalid args `hostName` for command `start_host_room`: <b>x</b>' });
    expect(await page.locator('.mw-alert-msg b').count()).toBe(0);
    expect(await page.locator('#createRoomBtn').count()).toBe(1);
  });

  test('taps on the create button while a room is being created are ignored', async () => {
    const page = await desktop({}, heldBridgeScript({ start_host_room: { value: beacon() } }, ['start_host_room']));
    await page.click('#createRoomBtn');
    await page.click('#createRoomBtn');
    await page.click('#createRoomBtn');
    await page.evaluate(() => (window as any).__mwRelease('start_host_room'));
    await waitForRoom(page, 's.connected && s.isHost');
    expect((await bridgeCalls(page)).map((c) => c.cmd)).toEqual(['start_host_room']);
  });
});
