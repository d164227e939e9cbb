// The join roads of both lobbies, the scan list and the scan button.
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import {
  openPage,
  snapshot,
  stubBridgeScript,
  usePageRig,
  waitForRoom,
} from './support';
import { freePort } from './support/free-port';
import { startRelay } from './support/relay';
import { alertText, bridgeCalls, heldBridgeScript } from './support/screens';

const TOKEN = 'tok';
const rig = usePageRig({ lanRelay: true, wanToken: TOKEN });

async function browserPage(query = '', storage: Record<string, string> = {}): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url + query, { storage });
  await page.waitForSelector('#webJoinNowBtn');
  return page;
}

async function desktop(initScript = stubBridgeScript(), storage: Record<string, string> = {}): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url, { initScript, storage });
  await page.waitForSelector('#createRoomBtn');
  return page;
}

/** The guest's JOIN reached the LAN relay: the page joined that address as a LAN room. */
async function joinedLan(page: Page): Promise<void> {
  const s = await waitForRoom(page, 's.connected && !s.isHost');
  expect(await page.textContent('.badge')).toContain('内网');
  const join = rig.lanRelay.frames.map((f) => JSON.parse(f.text)).find((m) => m.type === 'JOIN' && m.player.id === s.playerId);
  expect(join).toBeTruthy();
}

async function joinedWan(page: Page, room: string): Promise<void> {
  await waitForRoom(page, `s.connected && !s.isHost && s.state.roomId === ${JSON.stringify(room)}`);
  expect(rig.wanRelay.connectionCount(room)).toBeGreaterThan(0);
  expect(await page.textContent('.badge')).toContain('🌐' + room);
}

describe('browser lobby', () => {
  test('an address joins as a LAN room and is remembered', async () => {
    const page = await browserPage();
    await page.fill('#webWsInput', '  ' + rig.lanRelay.url + ' ');
    await page.click('#webJoinNowBtn');
    await joinedLan(page);
    expect(await page.evaluate(() => localStorage.getItem('mirthwick_last_ws'))).toBe(rig.lanRelay.url);
    await page.click('#leaveBtn');
    await page.waitForSelector('#webJoinNowBtn');
    expect(await page.inputValue('#webWsInput')).toBe(rig.lanRelay.url);
  });

  test('a room link prefills the id and joins with the link\'s server and token', async () => {
    const page = await browserPage(`?room=r9&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${TOKEN}`);
    expect(await page.textContent('.card-title')).toBe('公网房间标识');
    expect(await page.inputValue('#webWsInput')).toBe('r9');
    await page.click('#webJoinNowBtn');
    await joinedWan(page, 'r9');
    expect(await page.evaluate(() => localStorage.getItem('mirthwick_last_ws'))).toBeNull();
  });

  test.each([
    ['', '请输入房间标识或连接地址', 'Mirthwick提示'],
    ['a b', /^房间号只能由字母、数字、“_”和“-”组成/, '无法加入对局'],
    ['x/y#z', /^房间号只能由/, '无法加入对局'],
    ['ws://', /^连接地址无效/, '无法加入对局'],
  ])('"%s" opens no connection: an alert, and the lobby stays', async (text, msg, title) => {
    const page = await browserPage();
    const sockets: string[] = [];
    page.on('websocket', (ws) => sockets.push(ws.url()));
    await page.fill('#webWsInput', text);
    await page.click('#webJoinNowBtn');
    const shown = await alertText(page);
    expect(shown.title).toBe('🥂 ' + title);
    if (typeof msg === 'string') expect(shown.msg).toBe(msg);
    else expect(shown.msg).toMatch(msg);
    expect(await snapshot(page)).toBeNull();
    expect(await page.locator('#webJoinNowBtn').count()).toBe(1);
    expect(sockets).toEqual([]);
  });
});

describe('desktop lobby', () => {
  test('a scanned room is listed as text and joined at its wsUrl', async () => {
    const evil = '"><img src=x onerror="window.__pwned=1">';
    const rooms = [
      { roomId: '1111', hostName: evil, wsUrl: rig.lanRelay.url + '/?"' + evil, webUrl: '', locked: false, playerCount: 1 },
      { roomId: '2222', hostName: '老王', wsUrl: rig.lanRelay.url, webUrl: '', locked: false, playerCount: 1 },
    ];
    const page = await desktop(stubBridgeScript({ scan_lan_rooms: { value: rooms } }));
    await page.click('#scanBtn');
    await page.waitForSelector('.room-item');
    expect(await page.locator('#app img[src=x]').count()).toBe(0);
    expect(await page.locator('.room-item b').first().textContent()).toBe(evil);
    const urls = await page.$$eval('.join-btn', (els) => els.map((e) => (e as HTMLElement).dataset.url));
    expect(urls).toEqual([rooms[0].wsUrl, rooms[1].wsUrl]);
    await page.locator('.join-btn').nth(1).click();
    await joinedLan(page);
    expect(await page.evaluate(() => (window as any).__pwned)).toBeUndefined();

    await page.click('#leaveBtn');
    await page.waitForSelector('.room-item');
    expect(await page.locator('.room-item').count()).toBe(2);
    expect((await bridgeCalls(page)).map((c) => c.cmd)).toEqual(['scan_lan_rooms']);
  });

  test('the scan button waits disabled, then shows the list; a failed scan keeps the old list', async () => {
    const room = { roomId: '1', hostName: 'A', wsUrl: 'ws://10.0.0.9:9527', webUrl: '', locked: false, playerCount: 1 };
    const page = await desktop(heldBridgeScript({ scan_lan_rooms: { value: [room] } }, ['scan_lan_rooms']));
    expect(await page.textContent('#roomList')).toBe('暂未自动搜到房间？直接点上方「📷 扫码加入」最稳');
    await page.click('#scanBtn');
    expect(await page.textContent('#scanBtn')).toBe('扫描中...');
    expect(await page.isDisabled('#scanBtn')).toBe(true);
    await page.evaluate(() => (window as any).__mwRelease('scan_lan_rooms'));
    await page.waitForSelector('.room-item');
    expect(await page.textContent('#scanBtn')).toBe('刷新扫描');
    expect(await page.isDisabled('#scanBtn')).toBe(false);

    await page.evaluate(() => {
      const ipc = (window as any).__MIRTHWICK_IPC__;
      ipc.invoke = () => Promise.reject('绑定扫描端口失败: Address already in use');
    });
    await page.click('#scanBtn');
    await page.waitForFunction(() => document.querySelector('#scanBtn')?.textContent === '刷新扫描');
    expect(await page.locator('.room-item').count()).toBe(1);
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
  });

  // The desktop's own settings name the relay only where the road is to use them.
  const own = { mw_wan_server_addr: 'ws://127.0.0.1:1', mw_wan_token: 'wrong' };
  const manual = (name: string, text: () => string, check: (p: Page) => Promise<void>, storage: () => Record<string, string> = () => own) =>
    [name, text, check, storage] as const;
  test.each([
    manual('a link with ws', () => `http://10.0.0.2:9526/?ws=${rig.lanRelay.url}`, joinedLan),
    manual('a link with room', () => `https://d.example/?room=r5&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${TOKEN}`, (p) => joinedWan(p, 'r5')),
    manual('a ws address', () => rig.lanRelay.url, joinedLan),
    manual('any other text, with the desktop\'s own settings', () => 'r6', (p) => joinedWan(p, 'r6'), () => ({
      mw_wan_server_addr: rig.wanRelay.url,
      mw_wan_token: TOKEN,
    })),
  ])('manual join: %s', async (_name, text, check, storage) => {
    const page = await desktop(stubBridgeScript(), storage());
    await page.click('.manual-box summary');
    await page.fill('#manualUrlInput', text());
    await page.click('#manualJoinBtn');
    await check(page);
    expect(await bridgeCalls(page)).toEqual([]);
    await page.click('#leaveBtn');
    await page.waitForSelector('#createRoomBtn');
    expect(await bridgeCalls(page)).toEqual([]);
  });

  test('manual join of a link without ws or room would use the whole link as a room id: alert instead', async () => {
    const page = await desktop();
    await page.click('.manual-box summary');
    await page.fill('#manualUrlInput', 'https://d.example/?x=1');
    await page.click('#manualJoinBtn');
    expect((await alertText(page)).title).toBe('🥂 无法加入对局');
    expect(await snapshot(page)).toBeNull();
    await page.click('#mwAlertOkBtn');
    await page.fill('#manualUrlInput', '');
    await page.click('#manualJoinBtn');
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
  });
});

describe('a LAN join whose socket never opens', () => {
  test('an invitation to an address where nothing listens: the alert, and back to the lobby', async () => {
    const address = `ws://127.0.0.1:${await freePort()}`;
    const page = await browserPage('?ws=' + address);
    await page.click('#webJoinNowBtn');
    const shown = await alertText(page);
    expect(shown.title).toBe('🥂 无法加入对局');
    expect(shown.msg).toContain(address);
    expect(await snapshot(page)).toBeNull();
    expect(await page.locator('#leaveBtn').count()).toBe(0);
    expect(await page.inputValue('#webWsInput')).toBe(address);
    await page.click('#mwAlertOkBtn');
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
  });

  test('the desktop lobby joining such an address by hand returns to the desktop lobby', async () => {
    const address = `ws://127.0.0.1:${await freePort()}`;
    const page = await desktop();
    await page.click('.manual-box summary');
    await page.fill('#manualUrlInput', address);
    await page.click('#manualJoinBtn');
    expect((await alertText(page)).title).toBe('🥂 无法加入对局');
    expect(await snapshot(page)).toBeNull();
    expect(await page.locator('#createRoomBtn').count()).toBe(1);
  });

  test('a socket that closes after it opened keeps the room frame, without an alert', async () => {
    const relay = await startRelay({ plain: true });
    try {
      const page = await browserPage('?ws=' + relay.url);
      await page.click('#webJoinNowBtn');
      await waitForRoom(page, 's.connected');
      await relay.close();
      await waitForRoom(page, '!s.connected');
      expect(await page.locator('#leaveBtn').count()).toBe(1);
      expect(await page.locator('#mwAlertMask').count()).toBe(0);
    } finally {
      await relay.close();
    }
  });
});
