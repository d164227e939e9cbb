// Rooms over a WebSocket relay: the LAN road (plain relay, like the host's own
// relay) and the internet relay that groups by room and checks the token.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchBrowser, openPage } from './support/browser';
import { startRelay, type Relay } from './support/relay';
import { ensureTestRenderer } from './support/renderer';
import { enterRoom, setLocked, snapshot, waitForRoom } from './support/room-hook';
import { serveStatic, type StaticServer } from './support/static-server';
import { stubBridgeScript } from './support/stub-bridge';

let browser: Browser;
let site: StaticServer;
let lanRelay: Relay;
let wanRelay: Relay;
const contexts: BrowserContext[] = [];
const TOKEN = 'k e&y=1';

beforeAll(async () => {
  site = await serveStatic(ensureTestRenderer());
  lanRelay = await startRelay({ plain: true });
  wanRelay = await startRelay({ token: TOKEN });
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await Promise.all([site?.close(), lanRelay?.close(), wanRelay?.close()]);
});

async function open(url: string, options: Parameters<typeof openPage>[2] = {}): Promise<Page> {
  const { context, page } = await openPage(browser, url, options);
  contexts.push(context);
  return page;
}

const hostPage = () => open(site.url, { initScript: stubBridgeScript() });

/** A browser guest that joins through the join form, as a phone does. */
async function formGuest(query: string, name: string): Promise<Page> {
  const page = await open(site.url + query);
  await page.fill('#webNameInput', name);
  await page.click('#webJoinNowBtn');
  return page;
}

describe('LAN WebSocket', () => {
  test('a two-player room admits the first guest, refuses the second, and syncs both', async () => {
    const host = await hostPage();
    await enterRoom(host, { isHost: true, target: lanRelay.url, roomId: '4321', gameType: 'dice' });
    await waitForRoom(host, 's.connected');

    const ann = await formGuest('?ws=' + lanRelay.url, 'Ann');
    const synced = await waitForRoom(host, 's.state.players.length === 2');
    expect(synced.state.players[1]).toMatchObject({ name: 'Ann', isHost: false });
    const annView = await waitForRoom(ann, 's.state.players.length === 2');
    expect(annView.state).toEqual(synced.state);
    expect(annView.state.roomId).toBe('4321');

    const bob = await formGuest('?ws=' + lanRelay.url, 'Bob');
    const bobView = await waitForRoom(bob, 's.state.roomId === "4321"');
    expect(bobView.state.players.map((p) => p.name)).toEqual([synced.state.players[0].name, 'Ann']);
    expect((await snapshot(host))!.state.players).toHaveLength(2);
  });

  test('the desktop lobby creates a LAN room through start_host_room and stops it on leaving', async () => {
    const beacon = { roomId: '5555', hostName: 'h', wsUrl: lanRelay.url, webUrl: '', locked: false, playerCount: 1 };
    const host = await open(site.url, {
      initScript: stubBridgeScript({ start_host_room: { value: beacon }, stop_host_room: { value: null } }),
    });
    await host.click('#createRoomBtn');
    const s = await waitForRoom(host, 's.connected && s.isHost');
    expect(s.state.players).toHaveLength(1);
    await host.click('#leaveBtn');
    await host.waitForSelector('#createRoomBtn');
    const calls = await host.evaluate(() => (window as any).__mwBridgeCalls);
    expect(calls.map((c: { cmd: string }) => c.cmd)).toEqual(['start_host_room', 'stop_host_room']);
    expect(calls[0].args.roomId).toMatch(/^[1-9]\d{3}$/);
  });
});

describe('internet relay', () => {
  test('a wheel room admits guests by room and token, syncs them, and refuses newcomers once locked', async () => {
    const host = await hostPage();
    const wan = { serverAddr: wanRelay.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'r_77', roomId: 'r_77', mode: 'wan', wan, gameType: 'wheel' });
    await waitForRoom(host, 's.connected');

    const q = `?room=r_77&srv=${encodeURIComponent(wanRelay.url)}&token=${encodeURIComponent(TOKEN)}`;
    const guests = [await formGuest(q, 'g1'), await formGuest(q, 'g2')];
    await waitForRoom(host, 's.state.players.length === 3');
    for (const g of guests) {
      const v = await waitForRoom(g, 's.state.players.length === 3');
      expect(v.state.gameType).toBe('wheel');
      expect(v.state.gameData).toMatchObject({ presetId: 'preset_classic' });
    }

    await setLocked(host, true);
    for (const g of guests) await waitForRoom(g, 's.state.locked === true');
    const late = await formGuest(q, 'late');
    const lateView = await waitForRoom(late, 's.state.locked === true');
    expect(lateView.state.players).toHaveLength(3);

    const wrong = await formGuest(`?room=r_77&srv=${encodeURIComponent(wanRelay.url)}&token=bad`, 'bad');
    await expect.poll(() => wanRelay.refused).toBeGreaterThan(0);
    expect((await snapshot(wrong))!.connected).toBe(false);
    expect((await snapshot(host))!.state.players).toHaveLength(3);
  });

  test('a guest name holding markup is shown as text on the host', async () => {
    const host = await hostPage();
    await enterRoom(host, { isHost: true, target: lanRelay.url, roomId: '6000', gameType: 'dice' });
    await waitForRoom(host, 's.connected');
    await formGuest('?ws=' + lanRelay.url, '<b>x</b>');
    await waitForRoom(host, 's.state.players.length === 2');
    await expect.poll(() => host.locator('#app').innerText()).toContain('<b>x</b>');
    expect(await host.locator('#app b').count()).toBe(0);
  });
});
