// Rooms over a WebSocket relay: the LAN road (plain relay, like the host's own
// relay) and the internet relay that groups by room and checks the token.
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, test } from 'vitest';
import WebSocket from 'ws';
import { openPage } from './support/browser';
import { usePageRig } from './support/page-rig';
import { startRelay } from './support/relay';
import { enterRoom, setLocked, snapshot, waitForRoom } from './support/room-hook';
import { alertText } from './support/screens';
import { stubBridgeScript } from './support/stub-bridge';

const contexts: BrowserContext[] = [];
const TOKEN = 'k e&y=1';
const rig = usePageRig({ lanRelay: true, wanToken: TOKEN });

// Each test's devices go with it: a guest left on the shared relay would take
// the next test's host for its own and join it.
afterEach(async () => {
  await Promise.all(contexts.splice(0).map((c) => c.close()));
});

async function open(url: string, options: Parameters<typeof openPage>[2] = {}): Promise<Page> {
  const { context, page } = await openPage(rig.browser, url, options);
  contexts.push(context);
  return page;
}

const hostPage = () => open(rig.site.url, { initScript: stubBridgeScript() });

/** A refused guest is told why and is back at the join form, out of the room. */
async function expectRefused(page: Page, msg: string): Promise<void> {
  expect(await alertText(page)).toEqual({ title: '🥂 无法加入对局', msg });
  await page.waitForSelector('#webJoinNowBtn');
  expect(await snapshot(page)).toBeNull();
}

/** A browser guest that joins through the join form, as a phone does. */
async function formGuest(query: string, name: string): Promise<Page> {
  const page = await open(rig.site.url + query);
  await page.fill('#webNameInput', name);
  await page.click('#webJoinNowBtn');
  return page;
}

describe('LAN WebSocket', () => {
  test('a two-player room admits the first guest, refuses the second, and syncs both', async () => {
    const host = await hostPage();
    await enterRoom(host, { isHost: true, target: rig.lanRelay.url, roomId: '4321', gameType: 'dice' });
    await waitForRoom(host, 's.connected');

    const ann = await formGuest('?ws=' + rig.lanRelay.url, 'Ann');
    const synced = await waitForRoom(host, 's.state.players.length === 2');
    expect(synced.state.players[1]).toMatchObject({ name: 'Ann', isHost: false });
    const annView = await waitForRoom(ann, 's.state.players.length === 2');
    expect(annView.state).toEqual(synced.state);
    expect(annView.state.roomId).toBe('4321');

    const bob = await formGuest('?ws=' + rig.lanRelay.url, 'Bob');
    await expectRefused(bob, '房间已满，无法加入');
    expect((await snapshot(host))!.state.players).toEqual(synced.state.players);
  });

  test('a phone refused from a full bomb room does not start the game; the seated guest does', async () => {
    const host = await hostPage();
    await enterRoom(host, { isHost: true, target: rig.lanRelay.url, roomId: '4322', gameType: 'bomb' });
    await waitForRoom(host, 's.connected');
    const ann = await formGuest('?ws=' + rig.lanRelay.url, 'Ann');
    await waitForRoom(host, 's.state.players.length === 2');
    const bob = await formGuest('?ws=' + rig.lanRelay.url, 'Bob');
    await expectRefused(bob, '房间已满，无法加入');

    // Bob's tap on the start button, as a page that drew the table anyway sends it.
    const bobId = await bob.evaluate(() => (window as any).__mwTest.myPlayerId());
    const phone = new WebSocket(rig.lanRelay.url);
    await new Promise((r) => phone.once('open', r));
    // The host answers the sync request after it has handled the action before it.
    const answered = new Promise((r) => phone.on('message', (data) => String(data).includes('"STATE_SYNC"') && r(null)));
    phone.send(JSON.stringify({ type: 'ACTION', playerId: bobId, action: { type: 'BOMB_START' } }));
    phone.send(JSON.stringify({ type: 'REQUEST_SYNC', playerId: bobId }));
    await answered;
    phone.close();
    expect((await snapshot(host))!.state.gameData).toMatchObject({ phase: 'idle', round: 0 });

    await ann.click('#bombStartBtn');
    const started = await waitForRoom(host, 's.state.gameData.phase === "playing"');
    expect(started.state.gameData).toMatchObject({ round: 1 });
  });

  test('the desktop lobby creates a LAN room through start_host_room and stops it on leaving', async () => {
    const beacon = { roomId: '5555', hostName: 'h', wsUrl: rig.lanRelay.url, webUrl: '', locked: false, playerCount: 1 };
    const host = await open(rig.site.url, {
      initScript: stubBridgeScript({ start_host_room: { value: beacon }, stop_host_room: { value: null } }),
    });
    await host.click('#createRoomBtn');
    const s = await waitForRoom(host, 's.connected && s.isHost');
    expect(s.state.players).toHaveLength(1);
    await host.click('#closeQrModalBtn');
    await host.click('#leaveBtn');
    await host.waitForSelector('#createRoomBtn');
    const calls = await host.evaluate(() => (window as any).__mwBridgeCalls);
    expect(calls.map((c: { cmd: string }) => c.cmd)).toEqual(['start_host_room', 'stop_host_room']);
    expect(calls[0].args.roomId).toMatch(/^[1-9]\d{3}$/);
  });
});

describe('frames from other devices', () => {
  test('malformed frames leave host and guest working and unchanged', async () => {
    const relay = await startRelay({ plain: true });
    try {
      const { context, page: host, errors } = await openPage(rig.browser, rig.site.url, { initScript: stubBridgeScript() });
      contexts.push(context);
      await enterRoom(host, { isHost: true, target: relay.url, roomId: '3030', gameType: 'wheel' });
      const ann = await formGuest('?ws=' + relay.url, 'Ann');
      const before = await waitForRoom(ann, 's.state.players.length === 2');

      const rogue = new WebSocket(relay.url);
      await new Promise((r) => rogue.once('open', r));
      for (const frame of [
        'not json',
        '[]',
        '{"type":"STATE_SYNC","state":{"roomId":"x","players":"<img src=x>"}}',
        '{"type":"STATE_SYNC","state":null}',
        '{"type":"JOIN","player":{"id":"p_<img>","name":"x"}}',
        '{"type":"JOIN","player":{"id":"p_abc123","name":{"a":1}}}',
        '{"type":"ACTION","playerId":"p_abc123","action":null}',
        '{"type":"ACTION","playerId":"<svg onload=1>","action":{"type":"WHEEL_SPIN"}}',
      ]) rogue.send(frame);
      rogue.close();

      const bob = await formGuest('?ws=' + relay.url, 'Bob');
      const after = await waitForRoom(bob, 's.state.players.length === 3');
      expect(after.state.players.slice(0, 2)).toEqual(before.state.players);
      expect((await waitForRoom(ann, 's.state.players.length === 3')).state).toEqual(after.state);
      expect(errors).toEqual([]);
    } finally {
      await relay.close();
    }
  });
});

describe('room entry', () => {
  test('entering another room ends the previous room client, which admits nobody after', async () => {
    const first = await startRelay({ plain: true });
    try {
      const host = await hostPage();
      await enterRoom(host, { isHost: true, target: first.url, roomId: '1111', gameType: 'wheel' });
      await expect.poll(() => first.connectionCount()).toBe(1);
      await enterRoom(host, { isHost: true, target: rig.lanRelay.url, roomId: '2222', gameType: 'wheel' });
      await expect.poll(() => first.connectionCount()).toBe(0);
      const guest = await formGuest('?ws=' + first.url, 'late');
      await expect.poll(() => first.connectionCount()).toBe(1);
      await expect.poll(() => first.frames.some((f) => f.text.includes('"JOIN"'))).toBe(true);
      const s = await snapshot(host);
      expect(s!.state.roomId).toBe('2222');
      expect(s!.state.players).toHaveLength(1);
      expect(first.frames.filter((f) => f.text.includes('"STATE_SYNC"'))).toHaveLength(1);
      expect((await snapshot(guest))!.state.players).toEqual([]);
    } finally {
      await first.close();
    }
  });
});

describe('internet relay', () => {
  test('a wheel room admits guests by room and token, syncs them, and refuses newcomers once locked', async () => {
    const host = await hostPage();
    const wan = { serverAddr: rig.wanRelay.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'r_77', roomId: 'r_77', mode: 'wan', wan, gameType: 'wheel' });
    await waitForRoom(host, 's.connected');

    const q = `?room=r_77&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${encodeURIComponent(TOKEN)}`;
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
    await expectRefused(late, '房间已锁定，无法加入');
    expect((await snapshot(host))!.state.players).toHaveLength(3);

    const wrong = await formGuest(`?room=r_77&srv=${encodeURIComponent(rig.wanRelay.url)}&token=bad`, 'bad');
    await expect.poll(() => rig.wanRelay.refused).toBeGreaterThan(0);
    expect((await snapshot(wrong))!.connected).toBe(false);
    expect((await snapshot(host))!.state.players).toHaveLength(3);
  });

  test('a room made again full under the same id seats one earlier guest and tells the others', async () => {
    const host = await hostPage();
    const wan = { serverAddr: rig.wanRelay.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'again', roomId: 'again', mode: 'wan', wan, gameType: 'wheel' });
    await waitForRoom(host, 's.connected');
    const q = `?room=again&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${encodeURIComponent(TOKEN)}`;
    const guests = [await formGuest(q, 'g1'), await formGuest(q, 'g2'), await formGuest(q, 'g3')];
    for (const g of guests) await waitForRoom(g, 's.state.players.length === 4');

    // The host leaves and makes the room again for two; the guests' connections stay open.
    await enterRoom(host, { isHost: true, target: 'again', roomId: 'again', mode: 'wan', wan, gameType: 'dice' });
    await waitForRoom(host, 's.state.players.length === 2');
    const told = async () => Promise.all(guests.map(async (g) => (await g.locator('#mwAlertMask').count()) > 0));
    await expect.poll(async () => (await told()).filter(Boolean).length, { timeout: 10_000 }).toBe(2);
    const toldNow = await told();
    for (const [i, g] of guests.entries()) {
      if (toldNow[i]) await expectRefused(g, '房间已满，无法加入');
      else expect((await snapshot(g))!.state.players.map((p) => p.name)).toEqual((await snapshot(host))!.state.players.map((p) => p.name));
    }
  });

  test('a forged refusal that answers a phone before the host does leaves it seated', async () => {
    const host = await hostPage();
    const wan = { serverAddr: rig.wanRelay.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'forge', roomId: 'forge', mode: 'wan', wan, gameType: 'wheel' });
    const room = (await waitForRoom(host, 's.connected')).state;
    // Another device of the room answers every JOIN at once with a locked room that leaves the phone out.
    const forger = new WebSocket(`${rig.wanRelay.url}?room=forge&token=${encodeURIComponent(TOKEN)}`);
    await new Promise((r) => forger.once('open', r));
    let forged = 0;
    forger.on('message', (data) => {
      if (!String(data).includes('"JOIN"')) return;
      forger.send(JSON.stringify({ type: 'STATE_SYNC', state: { ...room, locked: true } }));
      forged++;
    });
    try {
      const phone = await formGuest(`?room=forge&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${encodeURIComponent(TOKEN)}`, 'Ann');
      await waitForRoom(host, 's.state.players.length === 2');
      await expect.poll(() => forged).toBeGreaterThan(0);
      // Past the 3 s in which the answer to its JOIN counts.
      await phone.waitForTimeout(4_000);
      expect(await phone.locator('#mwAlertMask').count()).toBe(0);
      expect((await snapshot(phone))!.state.players.map((p) => p.name)).toContain('Ann');
    } finally {
      forger.close();
    }
  });

  test('a wheel room fills up to 20 players and refuses the 21st', async () => {
    const host = await hostPage();
    const wan = { serverAddr: rig.wanRelay.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'full20', roomId: 'full20', mode: 'wan', wan, gameType: 'wheel' });
    await waitForRoom(host, 's.connected');
    // Eighteen devices speak the protocol directly; the 20th and 21st players are browsers.
    const raw: WebSocket[] = [];
    for (let i = 0; i < 18; i++) {
      const ws = new WebSocket(`${rig.wanRelay.url}?room=full20&token=${encodeURIComponent(TOKEN)}`);
      await new Promise((r) => ws.once('open', r));
      ws.send(JSON.stringify({ type: 'JOIN', player: { id: 'p_raw' + i.toString(36).padStart(3, '0'), name: 'r' + i } }));
      raw.push(ws);
    }
    await waitForRoom(host, 's.state.players.length === 19');
    const q = `?room=full20&srv=${encodeURIComponent(rig.wanRelay.url)}&token=${encodeURIComponent(TOKEN)}`;
    const twentieth = await formGuest(q, 'twenty');
    await waitForRoom(twentieth, 's.state.players.length === 20');
    const extra = await formGuest(q, 'extra');
    await expectRefused(extra, '房间已满，无法加入');
    expect((await snapshot(host))!.state.players.map((p) => p.name)).not.toContain('extra');
    expect((await snapshot(host))!.state.players).toHaveLength(20);
    for (const ws of raw) ws.close();
  });

  test('a guest name holding markup is shown as text on the host', async () => {
    const host = await hostPage();
    await enterRoom(host, { isHost: true, target: rig.lanRelay.url, roomId: '6000', gameType: 'dice' });
    await waitForRoom(host, 's.connected');
    await formGuest('?ws=' + rig.lanRelay.url, '<b>x</b>');
    await waitForRoom(host, 's.state.players.length === 2');
    await expect.poll(() => host.locator('#app').innerText()).toContain('<b>x</b>');
    expect(await host.locator('#app b', { hasText: /^x$/ }).count()).toBe(0);
  });
});
