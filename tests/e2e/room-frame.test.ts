// The room frame on the host's and a guest's page: controls, tabs, lock
// banner, the two modals, and leaving.
import type { Page } from 'playwright-core';
import { describe, expect, test } from 'vitest';
import WebSocket from 'ws';
import {
  enterRoom,
  openPage,
  setLocked,
  snapshot,
  startRelay,
  stubBridgeScript,
  usePageRig,
  waitForRoom,
  type Relay,
} from './support';
import { alertText, bridgeCalls } from './support/screens';

const rig = usePageRig();
let relay: Relay;

// A fresh relay per test keeps each room apart.
let opened: Page[] = [];
async function freshRelay(): Promise<void> {
  await relay?.close();
  relay = await startRelay({ plain: true });
}

async function host(gameType: string, bridge?: string): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url, { initScript: bridge, storage: { mirthwick_name_v2: '房主' } });
  opened.push(page);
  await enterRoom(page, { isHost: true, target: relay.url, roomId: '4321', mode: 'lan', gameType });
  await waitForRoom(page, 's.connected');
  return page;
}

async function guest(name: string): Promise<Page> {
  const { page } = await openPage(rig.browser, rig.site.url, { storage: { mirthwick_name_v2: name } });
  opened.push(page);
  await enterRoom(page, { isHost: false, target: relay.url, mode: 'lan' });
  await waitForRoom(page, 's.state.players.length > 1');
  return page;
}

const texts = (p: Page, sel: string) => p.$$eval(sel, (els) => els.map((e) => e.textContent));

describe('room frame', () => {
  test('host and guest controls, tabs and the lock banner', async () => {
    await freshRelay();
    const h = await host('dice');
    expect(await texts(h, '.topbar .btn')).toEqual(['更多', '二维码', '锁定', '退出']);
    expect(await h.textContent('.topbar-game-highlight')).toBe('掷骰子');
    expect(await texts(h, '.gt-tab')).toEqual(['🎲 掷骰子', '💣 数字炸弹', '🃏 扑克牌']);
    expect(await h.getAttribute('.gt-tab.active', 'data-gt')).toBe('dice');
    expect(await h.isDisabled('.gt-tab[data-gt=bomb]')).toBe(false);

    const g = await guest('<i>客</i>');
    expect(await texts(g, '.topbar .btn')).toEqual(['退出']);
    expect(await g.isDisabled('.gt-tab[data-gt=bomb]')).toBe(true);
    expect(await g.getAttribute('.game-type-tabs', 'class')).toContain('is-disabled');
    expect(await h.locator('#app i').count()).toBe(0);

    await h.click('.gt-tab[data-gt=bomb]');
    await waitForRoom(g, 's.state.gameType === "bomb"');
    expect(await g.textContent('.topbar-game-highlight')).toBe('数字炸弹');

    await h.click('#lockBtn');
    await waitForRoom(g, 's.state.locked');
    for (const p of [h, g]) {
      await p.waitForSelector('.lock-red-alert');
      expect(await p.textContent('.lock-red-alert')).toBe('⚠️ 房间已锁定：游戏类型与规则已禁止修改');
      expect(await p.locator('.gt-tab').count()).toBe(0);
      expect(await p.textContent('.badge')).toContain('🔒');
    }
    expect(await texts(h, '.topbar .btn')).toEqual(['二维码', '解锁', '退出']);
  });

  test('the invite modal closes itself when the opponent arrives in a two-player game, not in a multi-player one', async () => {
    await freshRelay();
    const h = await host('dice');
    await h.click('#qrToggleBtn');
    expect(await h.textContent('.qr-modal-title')).toBe('📱 局域网二维码（同 Wi-Fi/热点扫码）');
    await guest('客');
    await h.waitForSelector('#qrModalBackdrop', { state: 'detached' });
    await h.click('#qrToggleBtn');
    expect(await h.locator('#qrModalBackdrop').count()).toBe(0);

    await freshRelay();
    const w = await host('wheel');
    await w.click('#qrToggleBtn');
    await guest('客1');
    await guest('客2');
    await waitForRoom(w, 's.state.players.length === 3');
    expect(await w.locator('#qrModalBackdrop').count()).toBe(1);
    expect(await w.locator('.gt-tab, .lock-red-alert').count()).toBe(0);
  });

  test('more games: the current game only closes; a two-player game is refused in a room of three', async () => {
    await freshRelay();
    const h = await host('wheel');
    await guest('a');
    await guest('b');
    await waitForRoom(h, 's.state.players.length === 3');
    await h.click('#moreGamesBtn');
    expect(await h.textContent('.mg-pick.primary')).toBe('🎡 惩罚大转盘（自定义喝法）多人');
    await h.click('.mg-pick[data-gt=wheel]');
    expect(await h.locator('#moreGamesBackdrop').count()).toBe(0);
    expect(await h.locator('#mwAlertMask').count()).toBe(0);

    await h.click('#moreGamesBtn');
    await h.click('.mg-pick[data-gt=bomb]');
    expect(await alertText(h)).toEqual({
      title: '🥂 人数超出限制',
      msg: '当前房间已有 3 人（超过 2 人），双人游戏仅限 2 人游玩，请先退出当前房间后重新建房！',
    });
    expect((await snapshot(h))!.state.gameType).toBe('wheel');
    expect(await h.locator('#moreGamesBackdrop').count()).toBe(0);
    await h.click('#mwAlertOkBtn');

    await h.click('#moreGamesBtn');
    await h.click('.mg-pick[data-gt=roulette]');
    await waitForRoom(h, 's.state.gameType === "roulette"');
    expect(await h.textContent('.topbar-game-highlight')).toBe('俄罗斯轮盘');
  });

  test('the desktop LAN host leaves through stop_host_room; a failed stop keeps the room', async () => {
    await freshRelay();
    const failing = await host('dice', stubBridgeScript({ stop_host_room: { error: 'x' } }));
    await failing.click('#qrToggleBtn');
    await failing.click('#closeQrModalBtn');
    await failing.click('#leaveBtn');
    await expect.poll(async () => (await bridgeCalls(failing)).map((c) => c.cmd)).toEqual(['stop_host_room']);
    expect(await failing.locator('.topbar').count()).toBe(1);
    expect((await snapshot(failing))!.connected).toBe(true);

    const ok = await host('dice', stubBridgeScript({ stop_host_room: { value: null } }));
    await ok.click('#leaveBtn');
    await ok.waitForSelector('#createRoomBtn');
    expect((await bridgeCalls(ok)).map((c) => c.cmd)).toEqual(['stop_host_room']);
    expect(await snapshot(ok)).toBeNull();
  });

  test('texts from another device reach the frame as text', async () => {
    await freshRelay();
    const { page: g } = await openPage(rig.browser, rig.site.url);
    opened.push(g);
    await enterRoom(g, { isHost: false, target: 'r1', roomId: 'r1', mode: 'wan', wan: { serverAddr: relay.url } });
    await waitForRoom(g, 's.connected');
    const evil = '<img src=x onerror="window.__pwned=1">';
    const state = {
      roomId: 'r1',
      locked: false,
      gameType: 'roulette',
      players: [
        { id: 'p_abcdef', name: '<b>主</b>', isHost: true },
        { id: 'p_abcdeg', name: evil, isHost: false },
      ],
      gameData: null,
    };
    const sock = new WebSocket(relay.url);
    await new Promise((r) => sock.once('open', r));
    // A state naming another room is not this guest's: the frame stays as it was.
    const elsewhere = JSON.stringify({ type: 'STATE_SYNC', state: { ...state, roomId: evil } });
    sock.send(elsewhere);
    // A dropped frame shows nothing to wait for: once the relay has passed it on, give the page a moment.
    await expect.poll(() => relay.frames.some((f) => f.text === elsewhere)).toBe(true);
    await g.waitForTimeout(500);
    expect((await snapshot(g))!.state).toMatchObject({ roomId: 'r1', players: [] });
    expect(await g.textContent('.badge')).toContain('🌐r1');
    // The room's own is drawn, its texts as text.
    sock.send(JSON.stringify({ type: 'STATE_SYNC', state }));
    await waitForRoom(g, 's.state.players.length === 2');
    expect((await snapshot(g))!.state.roomId).toBe('r1');
    expect(await g.textContent('.badge')).toContain('🌐r1');
    const text = await g.locator('#app').innerText();
    expect([text.includes(evil), text.includes('<b>主</b>')]).toEqual([true, true]);
    // The view's own <b> holds the name as text; none holds markup's "主" alone.
    expect(await g.locator('#app img[src=x], #app b:text-is("主")').count()).toBe(0);
    expect(await g.evaluate(() => (window as any).__pwned)).toBeUndefined();
    sock.close();
  });

  test('a guest leaves without any message; the lock travels to it', async () => {
    await freshRelay();
    const h = await host('dice');
    const g = await guest('客');
    await setLocked(h, true);
    await waitForRoom(g, 's.state.locked');
    const before = relay.frames.length;
    await g.click('#leaveBtn');
    await g.waitForSelector('#webJoinNowBtn');
    expect(relay.frames.length).toBe(before);
    for (const p of opened) await p.context().close();
    opened = [];
  });
});
