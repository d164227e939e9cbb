// A room that has lost its connection, or never got one, says so: the banner
// "⚠️ 连接已断开" over the game, on the host's page and the guests'. And an
// internet room created with a relay typed as "IP:端口" is reached by a phone.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import { openPage } from './support/browser';
import { freePort } from './support/free-port';
import { Harness } from './support/harness';
import { openDesktopPage } from './support/harness-bridge';
import { LAN_ADDRESS, WEB_PORT, WS_PORT, waitForLanPort } from './support/lan-probe';
import { usePageRig } from './support/page-rig';
import { waitForRoom } from './support/room-hook';
import { stubBridgeScript } from './support/stub-bridge';

const BANNER = '.connection-lost-banner';
const BANNER_TEXT = '⚠️ 连接已断开';
const TOKEN = 'r t&1';
const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots');
const rig = usePageRig({ wanToken: TOKEN });

async function phoneJoins(url: string, name: string): Promise<Page> {
  const { page } = await openPage(rig.browser, url);
  await page.setViewportSize({ width: 360, height: 740 });
  await page.fill('#webNameInput', name);
  await page.click('#webJoinNowBtn');
  await page.waitForSelector('#leaveBtn');
  return page;
}

/** The desktop lobby with these internet settings, its create button tapped. */
async function createInternetRoom(proto: string, serverAddr: string): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url, {
    initScript: stubBridgeScript(),
    storage: { mirthwick_name_v2: '房主', mw_wan_proto_type: proto, mw_wan_server_addr: serverAddr, mw_wan_token: TOKEN },
  });
  await page.click('#modeWanBtn');
  await page.click('#createRoomBtn');
  await page.waitForSelector('#leaveBtn');
  return page;
}

/** The phone's address of the host's invitation: the same query on the page the test serves. */
async function invitationOnSite(host: Page): Promise<string> {
  const invite = new URL((await host.textContent('.qr-url-code'))!.trim());
  return rig.site.url + invite.search;
}

/** A whole redraw of the room screen (the invite modal closed, or the game menu opened) keeps the banner. */
async function redrawKeepsBanner(host: Page): Promise<void> {
  const inviteOpen = (await host.locator('#qrModalBackdrop').count()) > 0;
  await host.click(inviteOpen ? '#closeQrModalBtn' : '#moreGamesBtn');
  await host.waitForSelector(inviteOpen ? '#qrModalBackdrop' : '#moreGamesBackdrop', {
    state: inviteOpen ? 'detached' : 'attached',
  });
  expect(await host.locator(BANNER).innerText()).toBe(BANNER_TEXT);
}

/** Notes, in the page, the moment the banner first appears (Playwright's own waits add latency of their own). */
async function watchBanner(page: Page): Promise<() => Promise<number | null>> {
  await page.evaluate((sel) => {
    const w = window as unknown as { __bannerAt?: number };
    const note = () => {
      if (w.__bannerAt === undefined && document.querySelector(sel)) w.__bannerAt = Date.now();
    };
    new MutationObserver(note).observe(document.body, { subtree: true, childList: true });
  }, BANNER);
  return () => page.evaluate(() => (window as unknown as { __bannerAt?: number }).__bannerAt ?? null);
}

function bannerInsideScreen(page: Page): Promise<boolean> {
  return page.locator(BANNER).evaluate((el) => {
    const b = el.getBoundingClientRect();
    return b.left >= 0 && b.right <= window.innerWidth && b.top >= 0;
  });
}

describe('lost connection', () => {
  test('LAN: the host program ends; host and guest see the banner within 4 s', async () => {
    const harness = await Harness.start();
    let stopped = false;
    try {
      const { page: host } = await openDesktopPage(rig.browser, harness, { storage: { mirthwick_name_v2: '红方主' } });
      await host.click('#createRoomBtn');
      await waitForLanPort(WEB_PORT, 'open');
      const guest = await phoneJoins(`http://${LAN_ADDRESS}:${WEB_PORT}/?ws=ws://${LAN_ADDRESS}:${WS_PORT}`, 'Ann');
      await expect.poll(() => host.locator('#app').innerText()).toContain('Ann');
      expect(await guest.locator(BANNER).count()).toBe(0);

      const tabsTop = () => guest.locator('.game-type-tabs').evaluate((el) => el.getBoundingClientRect().top);
      const tabsBefore = await tabsTop();
      const seen = await Promise.all([guest, host].map(watchBanner));
      const ended = Date.now();
      await harness.stop();
      stopped = true;
      await Promise.all([guest, host].map((p) => p.waitForSelector(BANNER, { timeout: 8_000 })));
      for (const at of seen) {
        const after = (await at())! - ended;
        // The socket's close gets 3 s to come back; a LAN socket never does.
        expect(after).toBeGreaterThanOrEqual(2_900);
        expect(after).toBeLessThan(4_000);
      }
      expect(await guest.locator(BANNER).innerText()).toBe(BANNER_TEXT);
      // The guest stays in the room, with the banner over the game, the leave button free.
      expect(await guest.locator('#leaveBtn').isVisible()).toBe(true);
      expect(await bannerInsideScreen(guest)).toBe(true);
      // It lies over the game: nothing under it moves.
      expect(await tabsTop()).toBe(tabsBefore);
      fs.mkdirSync(shots, { recursive: true });
      await guest.screenshot({ path: path.join(shots, 'connection-lost-guest-360.png') });
      await redrawKeepsBanner(host);
      await guest.click('#leaveBtn');
      await guest.waitForSelector('#webJoinNowBtn');
    } finally {
      if (!stopped) await harness.stop();
    }
  });

  test('LAN: the desktop host taps "退出"; guests on both ports see the banner within 4 s', async () => {
    const harness = await Harness.start();
    try {
      const { page: host, calls } = await openDesktopPage(rig.browser, harness, { storage: { mirthwick_name_v2: '红方主' } });
      await host.click('#createRoomBtn');
      await waitForLanPort(WEB_PORT, 'open');
      // A game for more than two, so that a guest can come in on each port.
      await host.click('#closeQrModalBtn');
      await host.click('#moreGamesBtn');
      await host.click('.mg-pick[data-gt=wheel]');
      await host.waitForSelector('#moreGamesBackdrop', { state: 'detached' });
      const viaWeb = `ws://${LAN_ADDRESS}:${WEB_PORT}/ws`;
      const lanPage = `http://${LAN_ADDRESS}:${WEB_PORT}/`;
      const guests = [
        await phoneJoins(`${lanPage}?ws=ws://${LAN_ADDRESS}:${WS_PORT}`, 'Ann'),
        await phoneJoins(`${lanPage}?ws=${encodeURIComponent(viaWeb)}`, 'Bob'),
      ];
      await expect.poll(() => host.locator('#app').innerText(), { timeout: 5_000 }).toContain('3/20人');
      const seen = await Promise.all(guests.map(watchBanner));
      const left = Date.now();
      await host.click('#leaveBtn');
      await host.waitForSelector('#createRoomBtn');
      expect(calls).toEqual(['start_host_room', 'stop_host_room']);
      await Promise.all(guests.map((g) => g.waitForSelector(BANNER, { timeout: 8_000 })));
      for (const at of seen) {
        const after = (await at())! - left;
        expect(after).toBeGreaterThanOrEqual(2_900);
        expect(after).toBeLessThan(4_000);
      }
      for (const g of guests) {
        expect(await g.locator(BANNER).innerText()).toBe(BANNER_TEXT);
        expect(await g.locator('#leaveBtn').isVisible()).toBe(true);
      }
    } finally {
      await harness.stop();
    }
  });

  test('a broker on a closed port: host and guest see the banner within 10 s of entering', async () => {
    const closed = `127.0.0.1:${await freePort()}`;
    const hostEntered = Date.now();
    const host = await createInternetRoom('mqtt_wss', closed);
    const link = await invitationOnSite(host);
    const guestEntered = Date.now();
    const guest = await phoneJoins(link, 'Bea');
    // Not at once: the first connection has its 8 s.
    if (Date.now() - hostEntered < 7_000) expect(await host.locator(BANNER).count()).toBe(0);
    const within10s = (p: Page, since: number) => p.waitForSelector(BANNER, { timeout: 10_000 - (Date.now() - since) });
    await Promise.all([within10s(host, hostEntered), within10s(guest, guestEntered)]);
    expect(await guest.locator(BANNER).innerText()).toBe(BANNER_TEXT);
    await guest.screenshot({ path: path.join(shots, 'connection-lost-never-360.png') });
    await redrawKeepsBanner(host);
  });
});

describe('relay typed as "IP:端口"', () => {
  test('with the WebSocket relay chosen, the host and a phone meet on the relay; no banner', async () => {
    const host = await createInternetRoom('ws_relay', `127.0.0.1:${rig.wanRelay.port}`);
    const s = await waitForRoom(host, 's.connected');
    const invite = new URL((await host.textContent('.qr-url-code'))!.trim());
    expect(invite.searchParams.get('srv')).toBe(`ws://127.0.0.1:${rig.wanRelay.port}`);
    expect(rig.wanRelay.connectionCount(s.state.roomId)).toBe(1);

    const phone = await phoneJoins(await invitationOnSite(host), 'Cat');
    await waitForRoom(host, 's.state.players.length === 2');
    const seen = await waitForRoom(phone, 's.state.players.length === 2');
    expect(seen.state.players.map((p) => p.name)).toEqual(['房主', 'Cat']);
    // Past the 8 s of the first connection, neither page shows the banner.
    await new Promise((r) => setTimeout(r, 8_500));
    for (const p of [host, phone]) expect(await p.locator(BANNER).count()).toBe(0);
  });
});
