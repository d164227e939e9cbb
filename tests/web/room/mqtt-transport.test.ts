// The MQTT road of the room client against a scripted MQTT.js client.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { made, type FakeMqtt } from './fake-mqtt';

// The module as the room client resolves 'mqtt' from web/.
vi.mock('../../../web/node_modules/mqtt/build/index.js', async () => (await import('./fake-mqtt')).fakeMqttModule);

const { RoomClient } = await import('../../../web/src/room/room-client');
const { HEARTBEAT_MS } = await import('../../../web/src/room/transports/mqtt-link');
const { overrideDefaultBrokers } = await import('../../../web/src/room/brokers');

function client(isHost: boolean, serverAddr = '', token = '') {
  const changes: boolean[] = [];
  const c = new RoomClient({
    playerId: isHost ? 'p_host00' : 'p_guest0',
    playerName: 'n',
    isHost,
    playerLimit: () => 2,
    transportMode: 'wan',
    wanConfig: { serverAddr, token },
    onStateChange: () => {},
    onConnectionChange: (open) => changes.push(open),
  });
  if (isHost) c.state.players = [{ id: 'p_host00', name: 'n', isHost: true }];
  return { c, changes };
}

beforeEach(() => {
  made.length = 0;
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
  overrideDefaultBrokers(null);
});

describe('MQTT room', () => {
  test('the host subscribes to actions, broadcasts, and repeats the state every 12 s while connected', () => {
    const { c, changes } = client(true, 'b.example:8083', 'tok');
    c.connect(' r1 ');
    const m = made[0];
    expect(m.url).toBe('ws://b.example:8083/mqtt');
    expect(m.options).toMatchObject({ username: 'mirthwick', password: 'tok' });
    m.up();
    expect(changes).toEqual([true]);
    expect(m.subscriptions).toEqual(['mirthwick/v1/room/r1/action']);
    expect(m.published.map((p) => [p.topic, p.message.type])).toEqual([['mirthwick/v1/room/r1/state', 'STATE_SYNC']]);
    vi.advanceTimersByTime(HEARTBEAT_MS * 2);
    expect(m.published).toHaveLength(3);
    m.down();
    vi.advanceTimersByTime(HEARTBEAT_MS * 2);
    expect(m.published).toHaveLength(3);
    m.up();
    expect(m.subscriptions).toHaveLength(2);
    vi.advanceTimersByTime(HEARTBEAT_MS);
    expect(m.published).toHaveLength(5);
    c.disconnect();
    expect(m.ended).toBe(true);
    vi.advanceTimersByTime(HEARTBEAT_MS * 2);
    expect(m.published).toHaveLength(5);
  });

  test('a guest subscribes to the state and then sends JOIN and REQUEST_SYNC, again after each reconnection', () => {
    const { c } = client(false, 'wss://b.example/mqtt');
    c.connect('r2');
    const m = made[0];
    expect(m.options).not.toHaveProperty('username');
    m.up();
    m.down();
    m.up();
    expect(m.subscriptions).toEqual(['mirthwick/v1/room/r2/state', 'mirthwick/v1/room/r2/state']);
    expect(m.published.map((p) => p.message.type)).toEqual(['JOIN', 'REQUEST_SYNC', 'JOIN', 'REQUEST_SYNC']);
    expect(new Set(m.published.map((p) => p.topic))).toEqual(new Set(['mirthwick/v1/room/r2/action']));
    expect(m.published[0].message).toEqual({ type: 'JOIN', player: { id: 'p_guest0', name: 'n' } });
  });

  test.each([
    ['a close before the first connection', (m: FakeMqtt) => m.emit('close'), 2],
    ['an error before the first connection', (m: FakeMqtt) => m.emit('error', new Error('x')), 2],
    ['a close after a connection', (m: FakeMqtt) => (m.up(), m.down()), 1],
  ])('default brokers: %s -> %i clients', (_case, event, clients) => {
    overrideDefaultBrokers(['ws://one/mqtt', 'ws://two/mqtt']);
    const { c } = client(false);
    c.connect('r3');
    event(made[0]);
    expect(made.map((m) => m.url)).toEqual(['ws://one/mqtt', 'ws://two/mqtt'].slice(0, clients));
    if (clients === 2) {
      expect(made[0].ended).toBe(true);
      expect(made[1].options.clientId).not.toBe(made[0].options.clientId);
      // The second broker is the last: failures there only leave the library retrying.
      made[1].emit('close');
      made[1].emit('error', new Error('y'));
      expect(made).toHaveLength(2);
    }
  });

  // Once a side has met the room on a broker it stays there: moving alone would part it from the others.
  const err = (m: FakeMqtt) => m.emit('error', new Error('refused'));
  test.each<[string, boolean, (m: FakeMqtt) => void]>([
    ['an error during a reconnection', false, (m) => (m.up(), m.down(), err(m))],
    ['an error during a reconnection, host', true, (m) => (m.up(), m.down(), err(m))],
    ['errors and closes of several failed reconnections', false, (m) => {
      m.up();
      m.down();
      for (let i = 0; i < 3; i++) (err(m), m.emit('close'), m.emit('offline'));
    }],
    ['an error while connected', true, (m) => (m.up(), err(m))],
  ])('default brokers, after a first connection: %s keeps the broker', (_case, isHost, events) => {
    overrideDefaultBrokers(['ws://one/mqtt', 'ws://two/mqtt']);
    const { c, changes } = client(isHost);
    c.connect('r6');
    events(made[0]);
    expect(made.map((m) => m.url)).toEqual(['ws://one/mqtt']);
    expect(made[0].ended).toBe(false);
    // The library's own reconnection brings the room back on the same broker.
    made[0].up();
    expect(c.connected).toBe(true);
    expect(changes.at(-1)).toBe(true);
  });

  test("a user's broker has no fallback", () => {
    const { c } = client(false, 'wss://mine.example/mqtt');
    c.connect('r4');
    made[0].emit('close');
    made[0].emit('error', new Error('x'));
    expect(made).toHaveLength(1);
  });

  test.each(['', 'a/b', 'a+b', 'a#', 'a b'])('room id "%s" opens nothing', (roomId) => {
    const { c } = client(false);
    c.connect(roomId);
    expect(made).toHaveLength(0);
    expect(c.state.roomId).toBe('');
  });

  test('messages of a replaced client are ignored', () => {
    overrideDefaultBrokers(['ws://one/mqtt', 'ws://two/mqtt']);
    const { c } = client(false);
    c.connect('r5');
    const old = made[0];
    old.emit('close');
    old.emit('message', 't', Buffer.from(JSON.stringify({ type: 'STATE_SYNC', state: { roomId: 'x', locked: false, gameType: 'dice', players: [], gameData: null } })));
    expect(c.state.roomId).toBe('r5');
  });
});
