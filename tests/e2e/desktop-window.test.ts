// The real desktop program under Xvfb: its window shows the desktop lobby,
// creates a LAN room through the real script bridge, and a phone's browser
// joins at the room's web address and appears in the host's room frame.
// Screenshots of both land in build/e2e-shots/. Runs inside the test
// namespace, where the LAN address is fixed.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchBrowser, openPage } from './support/browser';
import { LAN_ADDRESS, WEB_PORT, WS_PORT, waitForLanPort } from './support/lan-probe';
import { RoomTap } from './support/room-tap';
import { WindowDriver, windowDriverMissing } from './support/window-driver';

const WS_URL = `ws://${LAN_ADDRESS}:${WS_PORT}`;
const WEB_URL = `http://${LAN_ADDRESS}:${WEB_PORT}/?ws=${WS_URL}`;
const HOST_NAME = '桌面房主';
const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots');

const missing = windowDriverMissing();
if (missing) console.warn(`desktop window tests skipped: ${missing}`);

describe.skipIf(missing !== null)('the desktop program', () => {
  let win: WindowDriver;
  let browser: Browser;
  let guest: Page;

  beforeAll(async () => {
    fs.mkdirSync(shots, { recursive: true });
    [win, browser] = await Promise.all([WindowDriver.start(), launchBrowser()]);
  });

  afterAll(async () => {
    await browser?.close();
    await win?.stop();
  });

  test('the window shows the desktop lobby, with the script bridge present', async () => {
    const seen = await win.waitFor<{ bridge: string; create: boolean; joinForm: boolean; sub: string }>(
      `const create = document.getElementById('createRoomBtn');
       return create && {
         bridge: typeof window.__MIRTHWICK_IPC__ + '/' + typeof window.__MIRTHWICK_IPC__?.invoke,
         create: !!create,
         joinForm: !!document.getElementById('webJoinNowBtn'),
         sub: document.querySelector('.lobby .sub')?.textContent ?? '',
       };`,
      'the desktop lobby',
    );
    expect(seen).toEqual({ bridge: 'object/function', create: true, joinForm: false, sub: '开热点或连同一 Wi-Fi · 扫码秒连零流量锁局' });
    await win.screenshot(path.join(shots, 'window-lobby.png'));
  });

  test("new-window links open in the user's browser; the window stays on its page", async () => {
    const site = await win.evaluate<string>(
      `const a = document.querySelector('a.lobby-site-btn');
       a.click();
       return a.href;`,
    );
    // Other addresses through the same road; only the web address leaves.
    for (const url of ['file:///etc/passwd', 'mirthwick://localhost/index.html', 'https://example.org/from-open?x=1']) {
      await win.evaluate(
        `const a = document.createElement('a');
         a.href = ${JSON.stringify(url)};
         a.target = '_blank';
         document.body.appendChild(a);
         a.click();
         a.remove();
         return true;`,
      );
    }
    expect(site).toMatch(/^https:\/\//);
    await win.waitFor(`return true;`, 'the page still answering');
    await expect.poll(() => win.openedInBrowser().sort(), { timeout: 10_000 }).toEqual([site, 'https://example.org/from-open?x=1'].sort());
    const page = await win.evaluate<{ href: string; bridge: string }>(
      `return { href: location.href, bridge: typeof window.__MIRTHWICK_IPC__ };`,
    );
    expect(page).toEqual({ href: 'mirthwick://localhost/index.html', bridge: 'object' });
  });

  test('the lobby creates a LAN room through the real bridge', async () => {
    await win.evaluate(
      `const name = document.getElementById('nameInput');
       name.value = ${JSON.stringify(HOST_NAME)};
       name.dispatchEvent(new Event('change'));
       document.getElementById('createRoomBtn').click();`,
    );
    const invitation = await win.waitFor<string>(
      `return document.querySelector('.qr-url-code')?.textContent ?? '';`,
      'the invitation of the new room',
    );
    expect(invitation).toBe(WEB_URL);
    await waitForLanPort(WS_PORT, 'open');
    await waitForLanPort(WEB_PORT, 'open');
    const tap = await RoomTap.open(WS_URL);
    try {
      tap.send({ type: 'REQUEST_SYNC', playerId: 'p_tap000' });
      const st = await tap.waitForState((s) => s.players.length === 1, 'the host seated alone');
      expect(st.players[0]).toMatchObject({ name: HOST_NAME, isHost: true });
      // The window's page keeps its player id for the window's life, as a browser tab does.
      expect(await win.evaluate(`return sessionStorage.getItem('mirthwick_player_id');`)).toBe(st.players[0].id);
    } finally {
      tap.close();
    }
    await win.screenshot(path.join(shots, 'window-invitation.png'));
  });

  test("a phone's browser joins at the room's web address and the host's room frame shows it", async () => {
    const { page, errors } = await openPage(browser, WEB_URL);
    guest = page;
    await guest.setViewportSize({ width: 390, height: 780 });
    expect(await guest.locator('#webWsInput').inputValue()).toBe(WS_URL);
    await guest.fill('#webNameInput', '手机客');
    await guest.click('#webJoinNowBtn');
    await guest.waitForSelector('#leaveBtn');
    await expect.poll(() => guest.locator('#app').innerText(), { timeout: 15_000 }).toContain(HOST_NAME);

    const frame = await win.waitFor<{ text: string; invite: boolean }>(
      `const app = document.getElementById('app');
       return app.innerText.includes('手机客') && document.getElementById('leaveBtn') &&
         { text: app.innerText, invite: !!document.getElementById('qrModalBackdrop') };`,
      "the guest in the host's room frame",
    );
    expect(frame.text).toContain(HOST_NAME);
    // A two-player room: the invitation closed by itself once the opponent came in.
    expect(frame.invite).toBe(false);
    await win.screenshot(path.join(shots, 'window-room.png'));
    await guest.screenshot({ path: path.join(shots, 'guest-room.png') });
    expect(errors).toEqual([]);
  });

  test('the window and the phone play a dice round; the window ends the roll', async () => {
    const tap = await RoomTap.open(WS_URL);
    try {
      await win.evaluate(`document.getElementById('rollBtn').click();`);
      const end = await tap.waitForState((s) => s.gameData?.phase === 'revealed', 'the roll ended by the host');
      const rolls = end.gameData!.rolls as Record<string, number[]>;
      const sums = end.players.map((p) => String(rolls[p.id].reduce((a, b) => a + b, 0))).sort();
      await guest.waitForSelector('#rollBtn');
      expect((await guest.locator('.total-points-hero > span:first-child').allInnerTexts()).sort()).toEqual(sums);
      const shown = await win.waitFor<string[]>(
        `const t = [...document.querySelectorAll('.total-points-hero > span:first-child')].map((e) => e.textContent);
         return document.getElementById('rollBtn') && t.length === 2 && t;`,
        'the totals in the window',
      );
      expect(shown.sort()).toEqual(sums);
    } finally {
      tap.close();
    }
    // The dice turn to their faces in a short transition: shoot once they rest.
    await win.waitFor(`return document.getAnimations().length === 0;`, 'the dice at rest');
    await guest.waitForFunction(() => document.getAnimations().length === 0);
    await win.screenshot(path.join(shots, 'window-round.png'));
    await guest.screenshot({ path: path.join(shots, 'guest-round.png') });
  });

  test('the host leaves from the window: stop_host_room through the bridge closes both listeners', async () => {
    await win.evaluate(`document.getElementById('leaveBtn').click();`);
    await win.waitFor(`return !!document.getElementById('createRoomBtn');`, 'the desktop lobby again');
    await waitForLanPort(WEB_PORT, 'ECONNREFUSED');
    await waitForLanPort(WS_PORT, 'ECONNREFUSED');
    // The guest is not told: its page stays in the room with the last state it received.
    expect(await guest.locator('#leaveBtn').count()).toBe(1);
  });

  test('a normal run prints no warning on the terminal: not at start, not for the room, the sounds or the links', () => {
    const noise = win.stderr.join('').split('\n').filter((line) => /warning|critical|error/i.test(line));
    expect(noise).toEqual([]);
  });
});
