// When the room client counts its connection as lost (the room frame's banner):
// timelines of opens, closes and waits against a scripted MQTT client (which
// reconnects) and an in-memory socket (which does not).
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { made } from './fake-mqtt';

vi.mock('../../../web/node_modules/mqtt/build/index.js', async () => (await import('./fake-mqtt')).fakeMqttModule);

const { RoomClient } = await import('../../../web/src/room/room-client');

interface FakeSocket {
  readyState: number;
  onopen?: () => void;
  onclose?: () => void;
  send(): void;
  close(): void;
}

/** A room client and its transport's two moves, up and down. */
function room(transport: 'mqtt' | 'socket', isHost: boolean) {
  let redraws = 0;
  let socket: FakeSocket | null = null;
  const c = new RoomClient({
    playerId: isHost ? 'p_host00' : 'p_guest0',
    playerName: 'n',
    isHost,
    playerLimit: () => 2,
    transportMode: transport === 'mqtt' ? 'wan' : 'lan',
    wanConfig: { serverAddr: 'ws://b.example/mqtt' },
    onStateChange: () => {},
    onConnectionChange: () => redraws++,
    openSocket: () => {
      socket = { readyState: 0, send() {}, close() {} };
      return socket as unknown as WebSocket;
    },
  });
  c.connect(transport === 'mqtt' ? 'r1' : 'ws://room.test/');
  const up = () => (transport === 'mqtt' ? made[0].up() : ((socket!.readyState = 1), socket!.onopen!()));
  const down = () => (transport === 'mqtt' ? made[0].down() : ((socket!.readyState = 3), socket!.onclose!()));
  return { c, up, down, redraws: () => redraws };
}

beforeEach(() => {
  made.length = 0;
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

// Each step, then whether the banner shows after it; a number is a wait in ms.
type Step = ['up' | 'down' | 'leave' | number, boolean];

describe('a lost connection', () => {
  test.each<[string, 'mqtt' | 'socket', boolean, Step[]]>([
    ['opens within 8 s', 'mqtt', false, [[7999, false], ['up', false], [60_000, false]]],
    ['never opens: shown at 8 s, gone when it opens', 'mqtt', true, [[7999, false], [1, true], [60_000, true], ['up', false]]],
    ['failed attempts before the first open do not stretch the 8 s', 'mqtt', false, [[6000, false], ['down', false], [1999, false], [1, true]]],
    ['closes and reopens within 3 s', 'mqtt', false, [['up', false], ['down', false], [2999, false], ['up', false], [60_000, false]]],
    ['closes for 3 s: shown, gone on reopening', 'mqtt', true, [['up', false], ['down', false], [2999, false], [1, true], ['up', false]]],
    ['a second close while down does not restart the 3 s', 'mqtt', false, [['up', false], ['down', false], [2000, false], ['down', false], [1000, true]]],
    ['each close after a reopening gets its own 3 s', 'mqtt', true, [['up', false], ['down', false], [3000, true], ['up', false], ['down', false], [2999, false], [1, true]]],
    ['a closed socket stays closed: shown after 3 s', 'socket', false, [['up', false], ['down', false], [2999, false], [1, true], [60_000, true]]],
    ['a host socket that never opens: shown at 8 s', 'socket', true, [[7999, false], [1, true]]],
    ['leaving stops the watch', 'mqtt', true, [['up', false], ['down', false], ['leave', false], [60_000, false]]],
  ])('%s', (_case, transport, isHost, steps) => {
    const r = room(transport, isHost);
    steps.forEach(([step, shown], i) => {
      const before = r.c.connectionLost;
      const redrawsBefore = r.redraws();
      if (typeof step === 'number') vi.advanceTimersByTime(step);
      else if (step === 'leave') r.c.disconnect();
      else r[step]();
      expect(r.c.connectionLost, `after step ${i} (${step})`).toBe(shown);
      // The page is redrawn when a wait runs out, so the banner appears without any other change.
      if (typeof step === 'number') expect(r.redraws() - redrawsBefore).toBe(!before && shown ? 1 : 0);
    });
  });

  test('a new connect starts a fresh 8 s', () => {
    const r = room('mqtt', false);
    vi.advanceTimersByTime(8000);
    expect(r.c.connectionLost).toBe(true);
    r.c.connect('r2');
    expect(r.c.connectionLost).toBe(false);
    vi.advanceTimersByTime(7999);
    expect(r.c.connectionLost).toBe(false);
    vi.advanceTimersByTime(1);
    expect(r.c.connectionLost).toBe(true);
  });
});
