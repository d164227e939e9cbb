import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { gameOf } from '../../../web/src/games/registry';
import { rejoin, type Refusal } from '../../../web/src/room/protocol';
import { initialRoomState, type GameType, type RoomState } from '../../../web/src/room/types';
import { makeRoom, protocolPeer, startState } from './fake-room';

const join = (id: unknown, name: unknown) => JSON.stringify({ type: 'JOIN', player: { id, name } });

describe('host admission', () => {
  test.each<[string, GameType, number, boolean, boolean]>([
    // case, game, guests already in, locked, admitted
    ['two-player room with host alone', 'dice', 0, false, true],
    ['two-player room already full', 'dice', 1, false, false],
    ['poker full at two', 'poker', 1, false, false],
    ['wheel with 18 guests takes a 20th player', 'wheel', 18, false, true],
    ['wheel refuses a 21st player', 'wheel', 19, false, false],
    ['roulette refuses a 21st player', 'roulette', 19, false, false],
    ['dream_jinhua takes a 20th player', 'dream_jinhua', 18, false, true],
    ['locked room refuses', 'wheel', 0, true, false],
  ])('%s', (_case, gameType, guests, locked, admitted) => {
    const { device, sent } = protocolPeer({ isHost: true, gameType, guests, locked });
    device.receive(join('p_new123', 'Ann'));
    expect(device.state.players.some((p) => p.id === 'p_new123')).toBe(admitted);
    // Admitted or not, everyone gets the whole state.
    expect(sent.map((m) => m.type)).toEqual(['STATE_SYNC']);
  });

  test('a repeated JOIN adds nobody and keeps the name', () => {
    const { device, sent } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join('p_abc123', 'First'));
    device.receive(join('p_abc123', 'Second'));
    expect(device.state.players.map((p) => p.name)).toEqual(['host', 'First']);
    expect(sent).toHaveLength(2);
  });

  test.each([
    ['id without prefix', 'abc123', 'x'],
    ['id too short', 'p_abc12', 'x'],
    ['id too long', 'p_abc1234', 'x'],
    ['id with capitals', 'p_ABC123', 'x'],
    ['id not a text', 42, 'x'],
    ['name not a text', 'p_abc123', { html: '<b>' }],
    ['name missing', 'p_abc123', undefined],
  ])('refuses a JOIN with %s', (_case, id, name) => {
    const { device, sent } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join(id, name));
    expect(device.state.players).toHaveLength(1);
    expect(sent).toHaveLength(0);
  });

  test.each([
    ['short name kept', 'Ann', 'Ann'],
    ['cut to 8 units', '123456789', '12345678'],
    ['markup kept as text', '<b>x</b>', '<b>x</b>'],
    ['emoji pair not split at the edge', '1234567🍺', '1234567'],
    ['emoji pair inside kept', '123456🍺', '123456🍺'],
  ])('name rule: %s', (_case, sentName, stored) => {
    const { device } = protocolPeer({ isHost: true, gameType: 'wheel' });
    device.receive(join('p_abc123', sentName));
    expect(device.state.players[1]).toEqual({ id: 'p_abc123', name: stored, isHost: false });
  });
});

describe('a guest absent from the state it receives', () => {
  const GUEST = 'p_guest0';
  /** The host's state of a room with `guests` others in it, and this guest too when `seated`. */
  const hostState = (gameType: GameType, guests: number, locked: boolean, seated = false): RoomState => {
    const st = startState({ isHost: true, gameType, guests, locked });
    if (seated) st.players.push({ id: GUEST, name: 'guest', isHost: false });
    return st;
  };
  const sync = (state: RoomState) => JSON.stringify({ type: 'STATE_SYNC', state });

  test.each<[string, boolean, RoomState, Refusal | null]>([
    // case, seated earlier in this visit, state received, refusal
    ['locked room', false, hostState('wheel', 1, true), 'locked'],
    ['full two-player room', false, hostState('dice', 1, false), 'full'],
    ['full wheel room of 20', false, hostState('wheel', 19, false), 'full'],
    ['locked and full room', false, hostState('poker', 1, true), 'locked'],
    ['open two-player room', false, hostState('dice', 0, false), null],
    ['open wheel room of 19', false, hostState('wheel', 18, false), null],
    ['seated in a locked full room', false, hostState('dice', 0, true, true), null],
    // Any device on the relay can send a state: none takes a seat the host gave.
    ['seated before, then a locked state without it', true, hostState('wheel', 1, true), null],
    ['seated before, then a full state without it', true, hostState('dice', 1, false), null],
    ['seated before, then a locked full state without it', true, hostState('wheel', 19, true), null],
  ])('%s', (_case, seatedBefore, state, refusal) => {
    const refused: Refusal[] = [];
    const { client, open, redraws } = makeRoom({ isHost: false, onRefused: (r) => refused.push(r) });
    open();
    if (seatedBefore) client.receiveText(sync(hostState('dice', 0, false, true)));
    client.receiveText(sync(state));
    // A refused guest is told instead of drawing a table it has no seat at.
    expect(refused).toEqual(refusal ? [refusal] : []);
    expect(redraws()).toBe((seatedBefore ? 1 : 0) + (refusal ? 0 : 1));
  });

  const now = 100_000;
  test.each<[string, RoomState, boolean, number | null, boolean, number | null]>([
    // case, state, seated earlier in this visit, last JOIN at, JOIN now, decide again in ms
    ['absent from an open room, never joined', hostState('dice', 0, false), false, null, true, 3000],
    ['absent, last JOIN 3 s ago', hostState('dice', 0, false), false, now - 3000, true, 3000],
    ['absent, last JOIN 1 s ago', hostState('wheel', 3, false), false, now - 1000, false, 2000],
    ['absent, last JOIN just sent', hostState('dice', 0, false), false, now, false, 3000],
    ['seated', hostState('dice', 0, false, true), false, now - 9000, false, null],
    ['locked', hostState('wheel', 1, true), false, now - 9000, false, null],
    ['full', hostState('dice', 1, false), false, now - 9000, false, null],
    ['no state from the host yet', initialRoomState(), false, now - 9000, false, null],
    ['seated before, absent from a locked state', hostState('wheel', 1, true), true, now - 9000, true, 3000],
    ['seated before, absent from a full state', hostState('dice', 1, false), true, now - 9000, true, 3000],
    ['seated before, absent from a full state, last JOIN 1 s ago', hostState('dice', 1, false), true, now - 1000, false, 2000],
    ['seated before and seated', hostState('dice', 0, true, true), true, now - 9000, false, null],
  ])('rejoin: %s', (_case, state, seatedOnce, lastJoinAt, joins, checkInMs) => {
    const peer = { playerId: GUEST, playerName: 'guest', isHost: false, playerLimit: (t: GameType) => gameOf(t).playerLimit };
    const next = rejoin(peer, state, now, lastJoinAt, seatedOnce);
    expect(next.send).toEqual(joins ? [{ type: 'JOIN', player: { id: GUEST, name: 'guest' } }] : []);
    expect(next.checkInMs).toBe(checkInMs);
  });

  describe('over time', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    /** A guest whose socket opened (its first JOIN) at fake time 0. */
    const openedGuest = (onRefused = (_r: Refusal) => {}) => {
      const room = makeRoom({ isHost: false, onRefused });
      room.open();
      const joins = () => room.sent.filter((m) => m.type === 'JOIN').length;
      return { ...room, joins };
    };

    test('an absent guest joins again every 3 s, never more often, until it is seated', () => {
      const { client, joins } = openedGuest();
      expect(joins()).toBe(1);
      vi.advanceTimersByTime(500);
      client.receiveText(sync(hostState('wheel', 2, false)));
      expect(joins()).toBe(1);
      vi.advanceTimersByTime(2499);
      client.receiveText(sync(hostState('wheel', 2, false)));
      expect(joins()).toBe(1);
      vi.advanceTimersByTime(1);
      expect(joins()).toBe(2);
      // States in between send nothing more.
      for (let i = 0; i < 5; i++) client.receiveText(sync(hostState('wheel', 2, false)));
      vi.advanceTimersByTime(2999);
      expect(joins()).toBe(2);
      vi.advanceTimersByTime(1);
      expect(joins()).toBe(3);
      client.receiveText(sync(hostState('wheel', 2, false, true)));
      vi.advanceTimersByTime(60_000);
      expect(joins()).toBe(3);
    });

    test.each([
      ['locked', hostState('wheel', 2, true), 'locked'],
      ['full', hostState('dice', 1, false), 'full'],
    ])('an absent guest stops joining once the room is %s', (_case, refusing, reason) => {
      const refused: Refusal[] = [];
      const { client, joins } = openedGuest((r) => refused.push(r));
      vi.advanceTimersByTime(5000);
      client.receiveText(sync(hostState('wheel', 0, false)));
      expect(joins()).toBe(2);
      client.receiveText(sync(refusing));
      vi.advanceTimersByTime(60_000);
      expect(joins()).toBe(2);
      expect(refused).toEqual([reason]);
    });

    test('a seated guest left out of a forged locked state joins again at once and stays', () => {
      const refused: Refusal[] = [];
      const { client, joins } = openedGuest((r) => refused.push(r));
      client.receiveText(sync(hostState('dice', 0, false, true)));
      vi.advanceTimersByTime(5000);
      client.receiveText(sync(hostState('wheel', 1, true)));
      expect(joins()).toBe(2);
      // Forged again before the host answers: no JOIN sooner than 3 s after the last.
      vi.advanceTimersByTime(1000);
      client.receiveText(sync(hostState('dice', 1, true)));
      expect(joins()).toBe(2);
      vi.advanceTimersByTime(2000);
      expect(joins()).toBe(3);
      // The host still seats it and says so.
      client.receiveText(sync(hostState('dice', 0, true, true)));
      vi.advanceTimersByTime(60_000);
      expect(joins()).toBe(3);
      expect(refused).toEqual([]);
      expect(client.state.players.some((p) => p.id === GUEST)).toBe(true);
    });

    test('leaving the room or losing the socket ends the repeats', () => {
      const left = openedGuest();
      left.client.receiveText(sync(hostState('wheel', 0, false)));
      left.client.disconnect();
      const cut = openedGuest();
      cut.client.receiveText(sync(hostState('wheel', 0, false)));
      cut.socket.onclose?.();
      vi.advanceTimersByTime(60_000);
      expect([left.joins(), cut.joins()]).toEqual([1, 1]);
    });
  });
});
