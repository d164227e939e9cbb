import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { gameOf } from '../../../web/src/games/registry';
import { admission, closedTo, type Peer, type Refusal } from '../../../web/src/room/protocol';
import { initialRoomState, type GameType, type RoomState } from '../../../web/src/room/types';
import { makeRoom, protocolPeer, relayRoom, startState } from './fake-room';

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

  const peerOf = (playerId: string): Peer => ({ playerId, playerName: 'guest', isHost: false, playerLimit: (t: GameType) => gameOf(t).playerLimit });

  const now = 100_000;
  const JOIN = { type: 'JOIN', player: { id: GUEST, name: 'guest' } };
  test.each<[string, RoomState, number | null, boolean, boolean, boolean, number | null, Refusal | null]>([
    // case, latest state, ms since the last JOIN (null: none yet), a state came within 3 s of it,
    // a state since it listed this guest; then: JOIN now, decide again in ms, refusal
    ['absent from an open room, never joined', hostState('dice', 0, false), null, false, false, true, 3000, null],
    ['absent from an open room, 3 s after a JOIN', hostState('dice', 0, false), 3000, true, false, true, 3000, null],
    ['absent from an open room, 1 s after a JOIN', hostState('wheel', 3, false), 1000, true, false, false, 2000, null],
    ['absent from an open room, JOIN just sent', hostState('dice', 0, false), 0, false, false, false, 3000, null],
    ['seated', hostState('dice', 0, false, true), 9000, true, true, false, null, null],
    ['seated in a locked full room', hostState('dice', 0, true, true), 9000, true, false, false, null, null],
    ['no state from the host yet', initialRoomState(), 9000, false, false, false, null, null],
    // The answer to its JOIN left it out: told why, and nothing more is sent.
    ['locked, answered without it', hostState('wheel', 1, true), 3000, true, false, false, null, 'locked'],
    ['full, answered without it', hostState('dice', 1, false), 3000, true, false, false, null, 'full'],
    ['full wheel of 20, answered without it', hostState('wheel', 19, false), 5000, true, false, false, null, 'full'],
    ['locked and full, answered without it', hostState('poker', 1, true), 3000, true, false, false, null, 'locked'],
    // No verdict before the host has had 3 s to answer.
    ['locked, 1 s after a JOIN', hostState('wheel', 1, true), 1000, true, false, false, 2000, null],
    ['full, 2.999 s after a JOIN', hostState('dice', 1, false), 2999, true, false, false, 1, null],
    // A state since the JOIN listed it: the host seats it, so a state without it only brings a JOIN.
    ['locked, listed since the JOIN', hostState('wheel', 1, true), 5000, true, true, true, 3000, null],
    ['full, listed since the JOIN', hostState('dice', 1, false), 5000, true, true, true, 3000, null],
    ['full, listed, 1 s after the JOIN', hostState('dice', 1, false), 1000, true, true, false, 2000, null],
    // Nothing came in time for the last JOIN (lost, or the first state came late): join again first.
    ['locked, no state in time for the JOIN', hostState('wheel', 1, true), 4000, false, false, true, 3000, null],
    ['full, never joined', hostState('dice', 1, false), null, false, false, true, 3000, null],
    ['locked, clock set back', hostState('wheel', 1, true), -5000, true, false, true, 3000, null],
  ])('%s', (_case, state, sinceJoin, answered, listed, joins, checkInMs, refused) => {
    const peer = peerOf(GUEST);
    const sentAt = sinceJoin === null ? null : now - sinceJoin;
    const next = admission(peer, state, now, { sentAt, answered, listed });
    expect(next).toEqual({ send: joins ? [JOIN] : [], checkInMs, refused });
  });

  describe('over time', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    /** A guest's room client; `open()` is its socket opening (its first JOIN). */
    const guest = (playerId = GUEST) => {
      const refused: Refusal[] = [];
      const room = makeRoom({ isHost: false, playerId, onRefused: (r) => refused.push(r) });
      const joins = () => room.sent.filter((m) => m.type === 'JOIN').length;
      const seated = () => room.client.state.players.some((p) => p.id === playerId);
      return { ...room, refused, joins, seated };
    };
    const openedGuest = () => {
      const g = guest();
      g.open();
      return g;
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
    ])('a new phone in a %s room is told 3 s after its JOIN, and sends nothing after', (_case, answer, reason) => {
      const { client, sent, refused, joins, redraws } = openedGuest();
      vi.advanceTimersByTime(40);
      client.receiveText(sync(answer));
      vi.advanceTimersByTime(2959);
      // Not drawn while it waits: a table it has no seat at.
      expect([refused, redraws()]).toEqual([[], 0]);
      vi.advanceTimersByTime(1);
      expect(refused).toEqual([reason]);
      const before = sent.length;
      client.receiveText(sync(answer));
      client.sendAction({ type: 'ROLL_ALL' });
      vi.advanceTimersByTime(60_000);
      expect([sent.length, joins(), refused]).toEqual([before, 1, [reason]]);
    });

    test.each<[string, GameType, boolean, number]>([
      // case, the room made again, locked, guests it seats
      ['full', 'dice', false, 1],
      ['locked', 'wheel', true, 0],
    ])('guests of a room made again %s are told within 3 s of their JOIN; a seated one stays', (_case, gameType, locked, seats) => {
      const guests = ['p_guest1', 'p_guest2', 'p_guest3'].map(guest);
      const first = protocolPeer({ isHost: true, gameType: 'wheel' });
      const deliverFirst = relayRoom(first, guests);
      for (const g of guests) g.open();
      deliverFirst();
      expect(guests.map((g) => g.seated())).toEqual([true, true, true]);

      vi.advanceTimersByTime(10_000);
      // The host leaves and makes the room again under the same id; the guests' connections stay.
      const again = protocolPeer({ isHost: true, gameType, locked });
      const deliver = relayRoom(again, guests);
      again.sent.push({ type: 'STATE_SYNC', state: again.device.state });
      deliver();
      expect(guests.map((g) => g.joins())).toEqual([2, 2, 2]);
      vi.advanceTimersByTime(2999);
      deliver();
      expect(guests.flatMap((g) => g.refused)).toEqual([]);
      vi.advanceTimersByTime(1);
      const reason: Refusal = locked ? 'locked' : 'full';
      expect(guests.map((g) => g.refused)).toEqual(guests.map((_g, i) => (i < seats ? [] : [reason])));
      vi.advanceTimersByTime(60_000);
      deliver();
      expect(guests.map((g) => [g.joins(), g.refused.length])).toEqual(guests.map((_g, i) => (i < seats ? [2, 0] : [2, 1])));
      expect(guests.slice(0, seats).every((g) => g.seated())).toBe(true);
      // No guest's table is a state that shuts it out.
      expect(guests.map((g) => closedTo(peerOf(g.client.playerId), g.client.state))).toEqual([null, null, null]);
    });

    test('a forged refusal that beats the host to a new phone turns it away no more than its host does', () => {
      const host = protocolPeer({ isHost: true, gameType: 'dice' });
      const phone = guest();
      const deliver = relayRoom(host, [phone]);
      phone.open();
      // Another device answers the JOIN first, then the host does.
      vi.advanceTimersByTime(10);
      phone.client.receiveText(sync(hostState('dice', 1, true)));
      vi.advanceTimersByTime(40);
      deliver();
      vi.advanceTimersByTime(60_000);
      expect([phone.refused, phone.joins(), phone.seated()]).toEqual([[], 1, true]);
    });

    test('a seated guest stays through a flood of forged refusals while its host answers', () => {
      const host = protocolPeer({ isHost: true, gameType: 'dice' });
      const phone = guest();
      const deliver = relayRoom(host, [phone]);
      phone.open();
      deliver();
      for (let t = 0; t < 20_000; t += 100) {
        vi.advanceTimersByTime(100);
        phone.client.receiveText(sync(hostState(t % 200 ? 'dice' : 'wheel', 1, t % 300 === 0)));
        deliver();
      }
      expect(phone.refused).toEqual([]);
      // At most one JOIN every 3 s: the first and then six more in 20 s.
      expect(phone.joins()).toBeLessThanOrEqual(1 + Math.ceil(20_000 / 3000));
      host.sent.push({ type: 'STATE_SYNC', state: host.device.state });
      deliver();
      expect(phone.seated()).toBe(true);
    });

    test('a seated guest left out of a forged locked state joins again at once and stays', () => {
      const { client, joins, refused, redraws } = openedGuest();
      client.receiveText(sync(hostState('dice', 0, false, true)));
      vi.advanceTimersByTime(5000);
      client.receiveText(sync(hostState('wheel', 1, true)));
      // Its table stays as the host last drew it.
      expect([joins(), redraws()]).toEqual([2, 1]);
      // Forged again before the host answers: no JOIN sooner than 3 s after the last.
      vi.advanceTimersByTime(10);
      client.receiveText(sync(hostState('dice', 1, true)));
      expect(joins()).toBe(2);
      // The host still seats it and says so.
      vi.advanceTimersByTime(40);
      client.receiveText(sync(hostState('dice', 0, true, true)));
      vi.advanceTimersByTime(60_000);
      expect([joins(), refused, client.state.players.some((p) => p.id === GUEST)]).toEqual([2, [], true]);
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
