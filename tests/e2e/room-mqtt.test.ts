// Rooms over a real MQTT broker (Debian's mosquitto over WebSocket).
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { connect, type MqttClient } from 'mqtt';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { openPage } from './support/browser';
import { freePort } from './support/free-port';
import { startMosquitto, type Broker } from './support/mosquitto';
import { usePageRig } from './support/page-rig';
import { enterRoom, snapshot, waitForRoom } from './support/room-hook';
import { alertText } from './support/screens';
import { stubBridgeScript } from './support/stub-bridge';

const rig = usePageRig();
const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots');
let broker: Broker;
const TOKEN = 'mq token&1';

beforeAll(async () => {
  broker = await startMosquitto({ token: TOKEN });
});

afterAll(async () => {
  await broker?.close();
});

async function open(url: string, bridge = false): Promise<Page> {
  return (await openPage(rig.browser, url, bridge ? { initScript: stubBridgeScript() } : {})).page;
}

/** A desktop host's room of `gameType` on the broker, connected; and the phones' invitation to it. */
async function hostOnBroker(roomId: string, gameType: string): Promise<{ host: Page; invitation: string }> {
  const host = await open(rig.site.url, true);
  const wan = { serverAddr: broker.url, token: TOKEN };
  await enterRoom(host, { isHost: true, target: roomId, roomId, mode: 'wan', wan, gameType });
  await waitForRoom(host, 's.connected');
  const q = `?room=${roomId}&srv=${encodeURIComponent(broker.url)}&token=${encodeURIComponent(TOKEN)}`;
  return { host, invitation: rig.site.url + q };
}

/** A client of the broker that anyone knowing the token has: it publishes on `topic` and keeps what comes there. */
async function brokerClient(topic: string): Promise<{ texts: string[]; client: MqttClient }> {
  const texts: string[] = [];
  const client = connect(broker.url, { username: 'mirthwick', password: TOKEN, reconnectPeriod: 500 });
  const subscribed = new Promise<void>((resolve) =>
    client.on('connect', () => client.subscribe(topic, { qos: 0 }, () => resolve())),
  );
  client.on('message', (_t, payload) => texts.push(payload.toString()));
  await subscribed;
  return { texts, client };
}

/** Listens on a room's action topic, as the host does. */
async function watchActions(roomId: string): Promise<{ types: string[]; client: MqttClient }> {
  const { texts, client } = await brokerClient(`mirthwick/v1/room/${roomId}/action`);
  return {
    get types() {
      return texts.map((t) => JSON.parse(t).type as string);
    },
    client,
  };
}

describe('MQTT broker', () => {
  test('guests meet the host, sync, and a guest that reconnects joins again without a second seat', async () => {
    const { host, invitation } = await hostOnBroker('m88', 'roulette');
    const guests: Page[] = [];
    for (const name of ['ma', 'mb']) {
      const g = await open(invitation);
      await g.fill('#webNameInput', name);
      await g.click('#webJoinNowBtn');
      guests.push(g);
    }
    const full = await waitForRoom(host, 's.state.players.length === 3');
    for (const g of guests) {
      const v = await waitForRoom(g, 's.state.players.length === 3');
      expect(v.state).toEqual(full.state);
    }

    const watcher = await watchActions('m88');
    await broker.stop();
    await waitForRoom(guests[0], '!s.connected');
    await broker.start();
    await waitForRoom(guests[0], 's.connected', 30_000);
    await expect.poll(() => watcher.types.filter((t) => t === 'JOIN').length, { timeout: 20_000 }).toBeGreaterThanOrEqual(2);
    expect(watcher.types).toContain('REQUEST_SYNC');
    await waitForRoom(host, 's.connected', 30_000);
    const after = await waitForRoom(guests[0], 's.state.players.length === 3');
    expect(after.state.players.map((p) => p.name)).toEqual(full.state.players.map((p) => p.name));
    watcher.client.end(true);
  });

  test('without a server both pages fall back to the second default broker when the first refuses', async () => {
    const refused = `ws://127.0.0.1:${await freePort()}/mqtt`;
    const defaults = [refused, broker.url];
    const host = await open(rig.site.url, true);
    const guest = await open(rig.site.url);
    for (const p of [host, guest]) {
      await p.waitForFunction(() => !!(window as any).__mwTest);
      await p.evaluate((list) => (window as any).__mwTest.overrideDefaultBrokers(list), defaults);
    }
    // The token is the broker's; no server address means the default list.
    await enterRoom(host, { isHost: true, target: 'fb1', roomId: 'fb1', mode: 'wan', wan: { token: TOKEN }, gameType: 'wheel' });
    // A broker keeps nothing: the host must listen for actions before the guest's JOIN goes out.
    await waitForRoom(host, 's.connected', 30_000);
    await enterRoom(guest, { isHost: false, target: 'fb1', roomId: 'fb1', mode: 'wan', wan: { token: TOKEN } });
    await waitForRoom(host, 's.state.players.length === 2', 30_000);
    expect((await snapshot(guest))!.connected).toBe(true);
  });

  test('a phone joining a full dice room is told so and is back at the join form', async () => {
    const { host, invitation } = await hostOnBroker('m2p', 'dice');
    const [ann, bob] = [await open(invitation), await open(invitation)];
    await ann.click('#webJoinNowBtn');
    const seated = await waitForRoom(host, 's.state.players.length === 2');
    await bob.click('#webJoinNowBtn');
    expect(await alertText(bob)).toEqual({ title: '🥂 无法加入对局', msg: '房间已满，无法加入' });
    await bob.waitForSelector('#webJoinNowBtn');
    expect(await snapshot(bob)).toBeNull();
    expect((await snapshot(host))!.state.players).toEqual(seated.state.players);
  });

  test('a guest that came before its host, and again after the host made the room anew, is seated', async () => {
    const wan = { serverAddr: broker.url, token: TOKEN };
    const guest = await open(rig.site.url);
    // Nobody listens yet: the guest's JOIN is lost.
    await enterRoom(guest, { isHost: false, target: 'fix9', roomId: 'fix9', mode: 'wan', wan });
    await waitForRoom(guest, 's.connected');
    const hostTab = await openPage(rig.browser, rig.site.url, { initScript: stubBridgeScript() });
    await enterRoom(hostTab.page, { isHost: true, target: 'fix9', roomId: 'fix9', mode: 'wan', wan, gameType: 'dice' });
    const first = await waitForRoom(guest, 's.state.players.length === 2');
    expect(first.state.players[1]).toMatchObject({ id: first.playerId, isHost: false });

    // The host's program closes and a new host page makes the room with the same fixed id.
    await hostTab.context.close();
    const again = await open(rig.site.url, true);
    await enterRoom(again, { isHost: true, target: 'fix9', roomId: 'fix9', mode: 'wan', wan, gameType: 'dice' });
    const seated = await waitForRoom(again, 's.state.players.length === 2');
    expect(seated.state.players[1].id).toBe(first.playerId);
    expect(seated.state.players[0].id).not.toBe(first.state.players[0].id);
    await waitForRoom(guest, `s.state.players[0].id === ${JSON.stringify(seated.state.players[0].id)} && s.state.players.length === 2`);
  });

  test('a seated phone keeps its own table through forged refusals, and a lost connection redraws that table', async () => {
    const { host, invitation } = await hostOnBroker('mf1', 'wheel');
    const phone = await open(invitation);
    await phone.setViewportSize({ width: 360, height: 740 });
    await phone.fill('#webNameInput', 'Ann');
    await phone.click('#webJoinNowBtn');
    const seated = await waitForRoom(phone, 's.state.players.length === 2');
    await waitForRoom(host, 's.state.players.length === 2');

    // Anyone who knows the room's id may publish on its state topic.
    const stateTopic = 'mirthwick/v1/room/mf1/state';
    const forger = await brokerClient(stateTopic);
    const forged = (roomId: string) =>
      JSON.stringify({ type: 'STATE_SYNC', state: { ...seated.state, roomId, locked: true, players: seated.state.players.slice(0, 1) } });
    const hostAnswers = () =>
      forger.texts.map((t) => JSON.parse(t)).filter((m) => m.state?.roomId === 'mf1' && m.state.players.length === 2).length;
    // Had the phone taken them for its room's, it would join again: a listener on the room's action topic tells.
    const actions = await watchActions('mf1');
    const joins = () => actions.types.filter((t) => t === 'JOIN').length;
    try {
      // Locked refusals that name another room: not this room's, so not its host's answer.
      forger.client.publish(stateTopic, forged('zz99'));
      await phone.waitForTimeout(200);
      forger.client.publish(stateTopic, forged('zz99'));
      await phone.waitForTimeout(4_000);
      expect(joins()).toBe(0);
      expect(await phone.locator('#mwAlertMask').count()).toBe(0);
      const kept = (await snapshot(phone))!.state;
      expect([kept.roomId, kept.locked, kept.players.map((p) => p.name)]).toEqual(['mf1', false, seated.state.players.map((p) => p.name)]);

      // One naming its own room brings a JOIN and the host's answer; one more comes after that
      // answer, and then the broker goes away.
      const answersBefore = hostAnswers();
      forger.client.publish(stateTopic, forged('mf1'));
      await expect.poll(joins, { timeout: 5_000 }).toBeGreaterThan(0);
      await expect.poll(hostAnswers, { timeout: 5_000 }).toBeGreaterThan(answersBefore);
      forger.client.publish(stateTopic, forged('mf1'));
      await expect.poll(() => forger.texts.filter((t) => t === forged('mf1')).length).toBe(2);
      await phone.waitForTimeout(300);
      await broker.stop();
      // The lost connection's banner redraws the table: still its own room, open, with both players.
      await phone.waitForSelector('.connection-lost-banner', { timeout: 10_000 });
      await phone.screenshot({ path: path.join(shots, 'forged-refusal-then-lost-360.png') });
      expect(await phone.locator('.topbar .badge').innerText()).toBe('🔓 🌐mf1');
      expect(await phone.locator('.wheel-plan-count').innerText()).toContain('2/20人');
      expect(await phone.locator('#mwAlertMask').count()).toBe(0);
    } finally {
      forger.client.end(true);
      actions.client.end(true);
      await broker.start();
    }
  });
});
