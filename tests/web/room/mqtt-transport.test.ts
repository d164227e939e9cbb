// The MQTT road of the room client against a scripted MQTT.js client.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { made, type FakeMqtt } from './fake-mqtt';

// The module as the room client resolves 'mqtt' from web/.
vi.mock('../../../web/node_modules/mqtt/build/index.js', async () => (await import('./fake-mqtt')).fakeMqttModule);

const { RoomClient } = await import('../../../web/src/room/room-client');
const { HEARTBEAT_MS } = await import('../../../web/src/room/transports/mqtt-link');
const { overrideDefaultBrokers } = await import('../../../web/src/room/brokers');
const { protocolPeer } = await import('./fake-room');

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
    const held = structuredClone(c.state);
    // A state the guest would take from the live client: its own room, with it seated.
    const players = [{ id: 'p_host00', name: 'h', isHost: true }, { id: 'p_guest0', name: 'n', isHost: false }];
    const seated = JSON.stringify({ type: 'STATE_SYNC', state: { roomId: 'r5', locked: false, gameType: 'bomb', players, gameData: null } });
    old.emit('message', 't', Buffer.from(seated));
    expect(c.state).toEqual(held);
    made[1].emit('message', 't', Buffer.from(seated));
    expect([c.state.gameType, c.state.players]).toEqual(['bomb', players]);
  });
});

describe("a guest's room on a broker is the one its invitation names", () => {
  const ROOM = 'r7';
  const GUEST = 'p_guest0';
  const stateTopic = `mirthwick/v1/room/${ROOM}/state`;
  const actionTopic = `mirthwick/v1/room/${ROOM}/action`;

  test.each<[string, string, boolean, number, string[]]>([
    // case, the room the forged states name, the host still answers, JOINs sent after them, told
    ['another room, host answering', 'zz99', true, 0, []],
    ['another room, host gone', 'zz99', false, 0, []],
    ['no room, host answering', '', true, 0, []],
    ['no room, host gone', '', false, 0, []],
    ['its own room, host answering', ROOM, true, 2, []],
    // A forgery of its own room cannot be told from the host's answer: the rule as it stands.
    ['its own room, host gone', ROOM, false, 1, ['locked']],
  ])('two forged refusals naming %s', (_case, forgedRoom, hostAnswers, laterJoins, told) => {
    const refused: string[] = [];
    const drawn: Array<{ roomId: string; locked: boolean; seated: boolean }> = [];
    const c = new RoomClient({
      playerId: GUEST,
      playerName: 'guest',
      isHost: false,
      playerLimit: () => 20,
      transportMode: 'wan',
      wanConfig: { serverAddr: 'ws://b.example/mqtt' },
      onStateChange: (s) =>
        drawn.push({ roomId: s.roomId, locked: s.locked, seated: s.players.some((p) => p.id === GUEST) }),
      onConnectionChange: () => {},
      onRefused: (r) => refused.push(r),
    });
    const host = protocolPeer({ isHost: true, gameType: 'wheel' });
    host.device.state.roomId = ROOM;
    let listening = true;
    c.connect(ROOM);
    const m = made[0];
    // The broker: what the guest publishes on the room's action topic reaches the host while it
    // listens, and the host's states come back on the state topic.
    let fromGuest = 0;
    let fromHost = 0;
    const deliver = () => {
      while (fromGuest < m.published.length || fromHost < host.sent.length) {
        for (const p of m.published.slice(fromGuest)) if (listening && p.topic === actionTopic) host.device.receive(JSON.stringify(p.message));
        fromGuest = m.published.length;
        for (const msg of host.sent.slice(fromHost)) m.emit('message', stateTopic, Buffer.from(JSON.stringify(msg)));
        fromHost = host.sent.length;
      }
    };
    const joins = () => m.published.filter((p) => p.message.type === 'JOIN').length;
    m.up();
    deliver();
    expect(drawn.at(-1)).toEqual({ roomId: ROOM, locked: false, seated: true });

    vi.advanceTimersByTime(5000);
    listening = hostAnswers;
    const joinsBefore = joins();
    const forged = { roomId: forgedRoom, locked: true, gameType: 'wheel', players: [host.device.state.players[0]], gameData: null };
    for (let i = 0; i < 2; i++) {
      m.emit('message', stateTopic, Buffer.from(JSON.stringify({ type: 'STATE_SYNC', state: forged })));
      deliver();
      vi.advanceTimersByTime(200);
    }
    const table = () => [c.state.roomId, c.state.locked, c.state.players.some((p) => p.id === GUEST)];
    // Its table, drawn or read, is its own room with its seat, never a state that shut it out.
    expect(table()).toEqual([ROOM, false, true]);
    for (let t = 0; t < 10_000; t += 100) {
      vi.advanceTimersByTime(100);
      deliver();
    }

    expect(new Set(m.published.map((p) => p.topic))).toEqual(new Set([actionTopic]));
    expect([joins() - joinsBefore, refused]).toEqual([laterJoins, told]);
    expect(drawn.every((d) => d.roomId === ROOM && !d.locked && d.seated)).toBe(true);
    expect(table()).toEqual([ROOM, false, true]);
  });
});
