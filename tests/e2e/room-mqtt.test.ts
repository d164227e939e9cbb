// Rooms over a real MQTT broker (Debian's mosquitto over WebSocket).
import type { Page } from 'playwright-core';
import { connect, type MqttClient } from 'mqtt';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { openPage } from './support/browser';
import { freePort } from './support/free-port';
import { startMosquitto, type Broker } from './support/mosquitto';
import { usePageRig } from './support/page-rig';
import { enterRoom, snapshot, waitForRoom } from './support/room-hook';
import { stubBridgeScript } from './support/stub-bridge';

const rig = usePageRig();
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

/** Listens on a room's action topic, as the host does. */
async function watchActions(roomId: string): Promise<{ types: string[]; client: MqttClient }> {
  const types: string[] = [];
  const client = connect(broker.url, { username: 'mirthwick', password: TOKEN, reconnectPeriod: 500 });
  const subscribed = new Promise<void>((resolve) =>
    client.on('connect', () => client.subscribe(`mirthwick/v1/room/${roomId}/action`, { qos: 0 }, () => resolve())),
  );
  client.on('message', (_t, payload) => types.push(JSON.parse(payload.toString()).type));
  await subscribed;
  return { types, client };
}

describe('MQTT broker', () => {
  test('guests meet the host, sync, and a guest that reconnects joins again without a second seat', async () => {
    const host = await open(rig.site.url, true);
    const wan = { serverAddr: broker.url, token: TOKEN };
    await enterRoom(host, { isHost: true, target: 'm88', roomId: 'm88', mode: 'wan', wan, gameType: 'roulette' });
    await waitForRoom(host, 's.connected');

    const q = `?room=m88&srv=${encodeURIComponent(broker.url)}&token=${encodeURIComponent(TOKEN)}`;
    const guests: Page[] = [];
    for (const name of ['ma', 'mb']) {
      const g = await open(rig.site.url + q);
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
});
