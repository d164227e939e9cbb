import { describe, expect, test } from 'vitest';
import { buildDeck } from '../../../web/src/games/cards';
import { dreamReducer } from '../../../web/src/games/dream_jinhua/rules';
import { syncSeats } from '../../../web/src/games/dream_jinhua/seats';
import { DREAM_FIRST_NOTICE, initDreamGame, type DreamGameData } from '../../../web/src/games/dream_jinhua/state';
import type { GameAction, RoomPlayer, RoomState } from '../../../web/src/room/types';
import { sequence } from './room-fixture';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `p_seat${String(i).padStart(2, '0')}`);
const HOST = ids(1)[0];
const [, P1, P2] = ids(3);

function players(n: number): RoomPlayer[] {
  return ids(n).map((id, i) => ({ id, name: `酒友${i}`, isHost: i === 0 }));
}

function table(n = 3, fields: Partial<DreamGameData> = {}, locked = false): RoomState {
  const ps = players(n);
  return { roomId: '1234', locked, gameType: 'dream_jinhua', players: ps, gameData: { ...initDreamGame(ps), ...fields } as never };
}

const dj = (st: RoomState) => st.gameData as unknown as DreamGameData;

function run(st: RoomState, actor: string, action: GameAction): number {
  let commits = 0;
  dreamReducer(st, actor, action, () => commits++, { random: sequence(0.3, 0.7, 0.1) });
  return commits;
}

/** A table after the first deal. */
function dealt(n = 3, fields: Partial<DreamGameData> = {}): RoomState {
  const st = table(n);
  run(st, HOST, { type: 'DJ_DEAL' });
  Object.assign(dj(st), fields);
  return st;
}

describe('initDreamGame and syncSeats', () => {
  test('the first record seats the players and makes the first one dealer', () => {
    const g = initDreamGame(players(3));
    expect(g).toMatchObject({ dealerId: HOST, seatOrder: ids(3), dealtCount: 0, publicCard: null, hasDealtFirst: false, dealSeq: 0, notice: DREAM_FIRST_NOTICE });
    expect(g.deck).toHaveLength(52);
    expect(initDreamGame([])).toMatchObject({ dealerId: null, seatOrder: [] });
  });

  test.each([
    ['drops unknown seats, appends new players in room order', [P2, 'p_gone00', HOST], HOST, 3, [P2, HOST, P1], HOST],
    ['a dealer who left passes the deal to the first seat', [P2, HOST, P1], 'p_gone00', 3, [P2, HOST, P1], P2],
    ['an empty dealer too', [P1, HOST], null, 2, [P1, HOST], P1],
    ['a 21st player gets no seat', ids(20), HOST, 21, ids(20), HOST],
    ['nobody in the room: no seats, no dealer', [HOST], HOST, 0, [], null],
  ])('%s', (_name, seatOrder, dealerId, n, seats, dealer) => {
    const g = { seatOrder: [...seatOrder], dealerId };
    syncSeats(g, players(n));
    expect(g).toEqual({ seatOrder: seats, dealerId: dealer });
  });
});

describe('dreamReducer access and guards', () => {
  // [action, actor, locked, first deal made, applied]
  test.each([
    ['DJ_DEAL', HOST, false, false, true],
    ['DJ_DEAL', HOST, true, true, true],
    ['DJ_DEAL', P1, false, false, false],
    ['DJ_RESET_DECK', HOST, false, true, true],
    ['DJ_RESET_DECK', P1, false, true, false],
    ['DJ_PEEK', P1, false, true, true],
    ['DJ_PEEK', P1, false, false, false],
    ['DJ_TOGGLE_SWAP', P2, false, true, true],
    ['DJ_TOGGLE_SWAP', P2, false, false, false],
    ['DJ_SWAP_SEATS', HOST, true, false, true],
    ['DJ_SWAP_SEATS', P1, false, false, false],
    ['DJ_TRANSFER_DEALER', HOST, true, false, true],
    ['DJ_TRANSFER_DEALER', P1, false, false, false],
    ['DJ_OPEN_PLAYER', HOST, false, true, true],
    ['DJ_OPEN_PLAYER', HOST, false, false, false],
    ['DJ_OPEN_PLAYER', P1, false, true, false],
    ['DJ_RENAME', P2, true, false, true],
    ['ROLL_ALL', HOST, false, true, false],
  ] as const)('%s from %s (locked %s, dealt %s): applied %s', (type, actor, locked, first, applied) => {
    const st = first ? dealt(3) : table(3);
    st.locked = locked;
    const before = JSON.stringify(st);
    const commits = run(st, actor, { type, targetId: P2, idA: HOST, idB: P2, name: '新名字' });
    expect(commits).toBe(applied ? 1 : 0);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test('a record of another game is replaced before the action', () => {
    const st = table(2);
    st.gameData = { phase: 'idle', rolls: {} };
    expect(run(st, HOST, { type: 'DJ_DEAL' })).toBe(1);
    expect(dj(st)).toMatchObject({ hasDealtFirst: true, dealSeq: 1, lastDealCount: 3 });
  });
});

describe('first deal', () => {
  test('one card per seat in seat order, then the public card', () => {
    const st = table(3, { seatOrder: [P2, HOST, P1] });
    const deck = [...dj(st).deck];
    expect(run(st, HOST, { type: 'DJ_DEAL' })).toBe(1);
    const g = dj(st);
    expect(g.hands).toEqual({ [P2]: deck[0], [HOST]: deck[1], [P1]: deck[2] });
    expect(g.publicCard).toEqual(deck[3]);
    expect(g).toMatchObject({
      dealtCount: 4, hasDealtFirst: true, dealSeq: 1, lastDealCount: 4, lastDealtTargets: [P2, HOST, P1],
      lastDealtPublic: true, notice: '首轮发牌完成（共发 4 张）', peeked: { [P2]: false, [HOST]: false, [P1]: false },
    });
    expect(g.deck).toHaveLength(48);
  });

  test('a room of one: the seat and the public card, and nobody to open', () => {
    const st = table(1);
    run(st, HOST, { type: 'DJ_DEAL' });
    expect(dj(st)).toMatchObject({ dealtCount: 2, lastDealCount: 2 });
    expect(run(st, HOST, { type: 'DJ_OPEN_PLAYER', targetId: HOST })).toBe(0);
  });

  test('a deck shorter than the seats plus one starts afresh', () => {
    const st = table(3, { deck: buildDeck().slice(0, 3), dealtCount: 49 });
    run(st, HOST, { type: 'DJ_DEAL' });
    expect(dj(st)).toMatchObject({ dealtCount: 4 });
    expect(dj(st).deck).toHaveLength(48);
  });

  test('a 21st player is never dealt', () => {
    const st = table(21);
    run(st, HOST, { type: 'DJ_DEAL' });
    expect(Object.keys(dj(st).hands)).toHaveLength(20);
    expect(dj(st).hands[ids(21)[20]]).toBeUndefined();
    expect(dj(st).lastDealCount).toBe(21);
  });
});

describe('refill', () => {
  test('nobody opened or asked: only the notice changes', () => {
    const st = dealt(3);
    const before = { ...dj(st), notice: '' };
    expect(run(st, HOST, { type: 'DJ_DEAL' })).toBe(1);
    expect(dj(st).notice).toBe('无人开牌且无人点亮「换」，本次无需补牌');
    expect({ ...dj(st), notice: '' }).toEqual(before);
  });

  test('swaps get new cards in seat order and keep the public card', () => {
    const st = dealt(3);
    const pub = dj(st).publicCard;
    run(st, P2, { type: 'DJ_TOGGLE_SWAP' });
    run(st, P1, { type: 'DJ_TOGGLE_SWAP' });
    run(st, P1, { type: 'DJ_PEEK' });
    const next = dj(st).deck.slice(0, 2);
    run(st, HOST, { type: 'DJ_DEAL' });
    const g = dj(st);
    expect([g.hands[P1], g.hands[P2]]).toEqual(next);
    expect(g).toMatchObject({
      publicCard: pub, dealSeq: 2, lastDealCount: 2, lastDealtTargets: [P1, P2], lastDealtPublic: false,
      notice: '已为换牌玩家补发 2 张手牌', peeked: { [P1]: false }, wantSwap: { [P1]: false, [P2]: false },
    });
  });

  test('an opening ends the pair: opened, then swaps, then new seats, then the dealer, and a new public card', () => {
    const st = dealt(3, { seatOrder: [P1, HOST, P2] });
    st.players.push({ id: 'p_late00', name: '迟到', isHost: false });
    run(st, P1, { type: 'DJ_TOGGLE_SWAP' });
    expect(run(st, HOST, { type: 'DJ_OPEN_PLAYER', targetId: P2 })).toBe(1);
    expect(dj(st).opened).toEqual({ [P2]: true, [HOST]: true });
    const next = dj(st).deck.slice(0, 5);
    run(st, HOST, { type: 'DJ_DEAL' });
    const g = dj(st);
    expect(g.lastDealtTargets).toEqual([HOST, P2, P1, 'p_late00']);
    expect([g.hands[HOST], g.hands[P2], g.hands[P1], g.hands.p_late00, g.publicCard]).toEqual(next);
    expect(g).toMatchObject({ lastDealCount: 5, lastDealtPublic: true, notice: '已补发 5 张牌（含刷新公共牌）', opened: { [HOST]: false, [P2]: false } });
  });

  test('a dealer handed the deal after an opening is served last', () => {
    const st = dealt(3);
    run(st, HOST, { type: 'DJ_OPEN_PLAYER', targetId: P1 });
    run(st, HOST, { type: 'DJ_TRANSFER_DEALER', targetId: P2 });
    run(st, P2, { type: 'DJ_DEAL' });
    expect(dj(st).lastDealtTargets).toEqual([HOST, P1, P2]);
  });

  test('too few cards: a notice and nothing dealt; the new deck starts over', () => {
    const st = dealt(3);
    const g = dj(st);
    g.deck = g.deck.slice(0, 2);
    g.dealtCount = 50;
    run(st, HOST, { type: 'DJ_OPEN_PLAYER', targetId: P1 });
    const hands = { ...g.hands };
    expect(run(st, HOST, { type: 'DJ_DEAL' })).toBe(1);
    expect(g.notice).toBe('剩余仅 2 张不够补（需 3 张），本副牌结束！请点击「洗新牌」');
    expect(g.hands).toEqual(hands);
    expect(g.dealSeq).toBe(1);

    run(st, HOST, { type: 'DJ_RESET_DECK' });
    expect(dj(st)).toMatchObject({
      dealtCount: 0, publicCard: null, hands: {}, peeked: {}, wantSwap: {}, opened: {}, hasDealtFirst: false,
      lastDealtTargets: [], lastDealtPublic: false, dealSeq: 1, lastDealCount: 4, notice: '已重新洗好 52 张新牌，请庄家点击发牌',
    });
    expect(dj(st).deck).toHaveLength(52);
  });
});

describe('seats, dealer, opening and names', () => {
  test.each([
    ['another seat', P2, 1, P2],
    ['the dealer himself', HOST, 0, HOST],
    ['an unseated id', 'p_nobody', 0, HOST],
    ['an empty id', '', 0, HOST],
  ])('transfer to %s', (_name, targetId, commits, dealer) => {
    const st = table(3);
    expect(run(st, HOST, { type: 'DJ_TRANSFER_DEALER', targetId })).toBe(commits);
    expect(dj(st).dealerId).toBe(dealer);
    if (commits) expect(dj(st).notice).toBe('坐庄与发牌权已移交给 酒友2');
  });

  test.each([
    ['a seat without a card', 'p_late00', 0],
    ['the dealer himself', HOST, 0],
    ['an inherited key', 'constructor', 0],
    ['a seat with a card', P1, 1],
  ])('opening %s', (_name, targetId, commits) => {
    const st = dealt(3);
    st.players.push({ id: 'p_late00', name: '迟到', isHost: false });
    expect(run(st, HOST, { type: 'DJ_OPEN_PLAYER', targetId })).toBe(commits);
  });

  test.each([
    [HOST, P2, 1, [P2, P1, HOST]],
    [P1, P1, 0, ids(3)],
    [P1, 'p_nobody', 0, ids(3)],
  ])('host swaps %s and %s', (idA, idB, commits, order) => {
    const st = table(3);
    expect(run(st, HOST, { type: 'DJ_SWAP_SEATS', idA, idB })).toBe(commits);
    expect(dj(st).seatOrder).toEqual(order);
  });

  test('peeking twice commits twice; the swap flag flips', () => {
    const st = dealt(2);
    expect(run(st, P1, { type: 'DJ_PEEK' }) + run(st, P1, { type: 'DJ_PEEK' })).toBe(2);
    run(st, P1, { type: 'DJ_TOGGLE_SWAP' });
    run(st, P1, { type: 'DJ_TOGGLE_SWAP' });
    expect(dj(st).wantSwap[P1]).toBe(false);
  });

  test.each([
    ['  老王  ', '老王'],
    ['一二三四五六七八九十', '一二三四五六七八'],
    ['   ', null],
    [42, null],
  ])('rename to %j', (name, stored) => {
    const st = table(2);
    expect(run(st, P1, { type: 'DJ_RENAME', name })).toBe(stored ? 1 : 0);
    expect(st.players[1].name).toBe(stored ?? '酒友1');
  });

  test('a stranger cannot rename', () => {
    const st = table(2);
    expect(run(st, 'p_nobody', { type: 'DJ_RENAME', name: '路人' })).toBe(0);
  });
});
