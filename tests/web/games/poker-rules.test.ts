import { describe, expect, test } from 'vitest';
import { buildDeck } from '../../../web/src/games/cards';
import { buildOldMaidDeck } from '../../../web/src/games/poker/old-maid';
import { OLD_MAID_WAITING, pokerReducer } from '../../../web/src/games/poker/rules';
import type { RulesDeps } from '../../../web/src/room/reducer';
import { initPokerGame, type PokerGameData } from '../../../web/src/games/poker/state';
import type { GameAction, RoomState } from '../../../web/src/room/types';
import { hand, keepOrder, stackedRandom } from './card-fixture';
import { GUEST, HOST, room } from './room-fixture';

function poker(st: RoomState): PokerGameData {
  return st.gameData as unknown as PokerGameData;
}

function run(st: RoomState, actor: string, action: GameAction, deps: Partial<RulesDeps> = { random: keepOrder }): number {
  let commits = 0;
  pokerReducer(st, actor, action, () => commits++, deps);
  return commits;
}

function table(fields: Partial<PokerGameData> = {}, opts: { locked?: boolean; players?: 0 | 1 | 2 } = {}): RoomState {
  return room({ ...initPokerGame(), ...fields } as unknown as RoomState['gameData'], opts);
}

/** A blackjack deal whose deck starts with these cards: host's two, guest's two, then the hits. */
const bjDeck = (cards: string) => ({ random: stackedRandom(buildDeck(keepOrder), hand(cards)) });

describe('initPokerGame', () => {
  test.each([
    [undefined, 'zhajinhua', true],
    [{ subMode: 'oldmaid' }, 'oldmaid', true],
    [{ subMode: 'blackjack', special235: false }, 'blackjack', false],
    [{ subMode: 'poker', special235: 0 }, 'zhajinhua', true],
  ])('%j -> %s, 235 rule %s', (opts, subMode, special235) => {
    expect(initPokerGame(opts)).toEqual({
      subMode, special235, phase: 'idle', round: 0, dealSeq: 0, lastDealCount: 0, hands: {}, peeked: {},
      stood: {}, busted: {}, deck: [], turnPlayerId: null, foldedBy: null, winnerId: null, loserId: null,
      revealedBy: null, lastEvent: '',
    });
  });
});

describe('pokerReducer phases and access', () => {
  // [action, actor, locked, sub-mode, phase, applied, next phase]
  test.each([
    ['POKER_UPDATE_CONFIG', HOST, false, 'zhajinhua', 'idle', true, 'idle'],
    ['POKER_UPDATE_CONFIG', HOST, false, 'oldmaid', 'revealed', true, 'idle'],
    ['POKER_UPDATE_CONFIG', HOST, false, 'zhajinhua', 'folded', true, 'idle'],
    ['POKER_UPDATE_CONFIG', HOST, false, 'blackjack', 'playing', false, 'playing'],
    ['POKER_UPDATE_CONFIG', HOST, true, 'zhajinhua', 'idle', false, 'idle'],
    ['POKER_UPDATE_CONFIG', GUEST, false, 'zhajinhua', 'idle', false, 'idle'],
    ['POKER_DEAL', GUEST, true, 'zhajinhua', 'playing', true, 'playing'],
    ['POKER_DEAL', HOST, false, 'blackjack', 'revealed', true, 'playing'],
    ['POKER_DEAL', GUEST, false, 'oldmaid', 'idle', true, 'playing'],
    ['POKER_PEEK', GUEST, true, 'zhajinhua', 'playing', true, 'playing'],
    ['POKER_PEEK', GUEST, false, 'zhajinhua', 'revealed', false, 'revealed'],
    ['POKER_PEEK', GUEST, false, 'blackjack', 'playing', false, 'playing'],
    ['POKER_FOLD', GUEST, false, 'zhajinhua', 'playing', true, 'folded'],
    ['POKER_FOLD', GUEST, false, 'zhajinhua', 'folded', false, 'folded'],
    ['POKER_FOLD', HOST, false, 'oldmaid', 'playing', false, 'playing'],
    ['POKER_REVEAL', HOST, false, 'zhajinhua', 'playing', true, 'revealed'],
    ['POKER_REVEAL', HOST, false, 'zhajinhua', 'idle', false, 'idle'],
    ['POKER_REVEAL', HOST, false, 'blackjack', 'playing', false, 'playing'],
    ['POKER_BJ_HIT', GUEST, false, 'blackjack', 'playing', true, 'playing'],
    ['POKER_BJ_HIT', GUEST, false, 'blackjack', 'revealed', false, 'revealed'],
    ['POKER_BJ_HIT', GUEST, false, 'zhajinhua', 'playing', false, 'playing'],
    ['POKER_BJ_STAND', HOST, false, 'blackjack', 'playing', true, 'playing'],
    ['POKER_BJ_STAND', HOST, false, 'blackjack', 'idle', false, 'idle'],
    ['POKER_OM_DRAW', HOST, false, 'oldmaid', 'playing', true, 'playing'],
    ['POKER_OM_DRAW', GUEST, false, 'oldmaid', 'playing', false, 'playing'],
    ['POKER_OM_DRAW', HOST, false, 'oldmaid', 'revealed', false, 'revealed'],
    ['POKER_OM_SHUFFLE', GUEST, false, 'oldmaid', 'playing', true, 'playing'],
    ['POKER_OM_SHUFFLE', GUEST, false, 'oldmaid', 'idle', false, 'idle'],
    ['POKER_OM_SHUFFLE', GUEST, false, 'blackjack', 'playing', false, 'playing'],
    ['ROLL_ALL', HOST, false, 'zhajinhua', 'playing', false, 'playing'],
  ] as const)('%s from %s (locked %s) in %s/%s: applied %s -> %s', (type, actor, locked, subMode, phase, applied, next) => {
    const st = table(
      {
        subMode, phase, round: 1, turnPlayerId: HOST, deck: hand('5S 6S'),
        hands: { [HOST]: hand('2H 3H 4H'), [GUEST]: hand('2S 3S 4S') },
      },
      { locked },
    );
    const before = JSON.stringify(st);
    const commits = run(st, actor, { type, subMode: 'zhajinhua', cardIndex: 0 });
    expect(commits).toBe(applied ? 1 : 0);
    expect(poker(st).phase).toBe(next);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test.each([
    [null],
    [{ mode: 'compare', phase: 'idle' }],
    [{ subMode: '' }],
  ])('a room holding %j gets a fresh record with the defaults', (gameData) => {
    const st = room(gameData as RoomState['gameData']);
    expect(run(st, HOST, { type: 'NOTHING' })).toBe(0);
    expect(st.gameData).toEqual(initPokerGame());
  });
});

describe('POKER_UPDATE_CONFIG', () => {
  const dealt = {
    subMode: 'zhajinhua', phase: 'revealed', round: 4, dealSeq: 6, lastDealCount: 6, revealedBy: GUEST,
    winnerId: HOST, foldedBy: GUEST, loserId: GUEST, turnPlayerId: GUEST, lastEvent: 'x', deck: hand('2S'),
    hands: { [HOST]: hand('2H 3H 4H') }, peeked: { [HOST]: true }, stood: { [HOST]: true }, busted: { [HOST]: true },
  } as const;

  test.each([
    [{ subMode: 'blackjack' }, 'blackjack', true, true],
    [{ subMode: 'zhajinhua' }, 'zhajinhua', true, true],
    [{ special235: false }, 'zhajinhua', false, false],
    [{ subMode: 'oldmaid', special235: false }, 'oldmaid', false, true],
    [{ subMode: 'texas', special235: 'no' }, 'zhajinhua', true, false],
    [{}, 'zhajinhua', true, false],
  ])('%j -> %s, 235 rule %s, table cleared %s; always one commit', (fields, subMode, special235, cleared) => {
    const st = table(dealt as unknown as Partial<PokerGameData>);
    expect(run(st, HOST, { type: 'POKER_UPDATE_CONFIG', ...fields })).toBe(1);
    const g = poker(st);
    expect(g).toMatchObject({ subMode, special235, round: 4, dealSeq: 6, lastDealCount: 6, revealedBy: GUEST });
    if (cleared) {
      expect(g).toMatchObject({
        phase: 'idle', hands: {}, peeked: {}, stood: {}, busted: {}, deck: [],
        winnerId: null, loserId: null, foldedBy: null, turnPlayerId: null, lastEvent: '',
      });
    } else {
      expect(g).toMatchObject({ phase: 'revealed', winnerId: HOST, lastEvent: 'x' });
    }
  });
});

describe('POKER_DEAL', () => {
  test('three-card deal: three cards each from one deck, nobody peeked, no deck kept', () => {
    const st = table({ phase: 'revealed', round: 2, dealSeq: 3, winnerId: HOST, revealedBy: HOST });
    expect(run(st, GUEST, { type: 'POKER_DEAL' })).toBe(1);
    const g = poker(st);
    const deck = buildDeck(keepOrder);
    expect(g).toMatchObject({
      phase: 'playing', round: 3, dealSeq: 4, lastDealCount: 6, deck: [],
      peeked: { [HOST]: false, [GUEST]: false }, winnerId: null, revealedBy: null,
    });
    expect(g.hands).toEqual({ [HOST]: deck.slice(0, 3), [GUEST]: deck.slice(3, 6) });
  });

  test('blackjack deal: two cards each in join order, the rest is the deck', () => {
    const st = table({ subMode: 'blackjack' });
    run(st, HOST, { type: 'POKER_DEAL' }, bjDeck('10S 7H KD 9C'));
    const g = poker(st);
    expect(g.hands).toEqual({ [HOST]: hand('10S 7H'), [GUEST]: hand('KD 9C') });
    expect(g).toMatchObject({
      phase: 'playing', round: 1, dealSeq: 1, lastDealCount: 4,
      stood: { [HOST]: false, [GUEST]: false }, busted: { [HOST]: false, [GUEST]: false },
    });
    expect(g.deck).toHaveLength(48);
  });

  test('a blackjack on the deal stands at once; two of them end the hand as a draw in the same commit', () => {
    const one = table({ subMode: 'blackjack' });
    run(one, HOST, { type: 'POKER_DEAL' }, bjDeck('AS 10H 9D 9C'));
    expect(poker(one)).toMatchObject({ phase: 'playing', stood: { [HOST]: true, [GUEST]: false } });

    const both = table({ subMode: 'blackjack' });
    expect(run(both, HOST, { type: 'POKER_DEAL' }, bjDeck('AS 10H AD 10C'))).toBe(1);
    expect(poker(both)).toMatchObject({ phase: 'revealed', winnerId: null, dealSeq: 1 });
  });

  test('old-maid deals open in turn: host with 14 cards first, then the guest; other deals shift it', () => {
    const st = table({ subMode: 'oldmaid' });
    run(st, HOST, { type: 'POKER_DEAL' });
    let g = poker(st);
    expect(g.hands[HOST]).toHaveLength(14);
    expect(g.hands[GUEST]).toHaveLength(13);
    expect(g).toMatchObject({
      phase: 'playing', round: 1, turnPlayerId: HOST, dealSeq: 0, lastDealCount: 0,
      lastEvent: '已自动消除 0 对重复牌，开始互抽！',
    });
    run(st, HOST, { type: 'POKER_DEAL' });
    g = poker(st);
    expect(g).toMatchObject({ round: 2, turnPlayerId: GUEST });
    expect(g.hands[GUEST]).toHaveLength(14);

    const shifted = table({ subMode: 'zhajinhua' });
    run(shifted, HOST, { type: 'POKER_DEAL' });
    poker(shifted).subMode = 'oldmaid';
    run(shifted, HOST, { type: 'POKER_DEAL' });
    expect(poker(shifted)).toMatchObject({ round: 2, turnPlayerId: GUEST, dealSeq: 1 });
  });

  test('old-maid deal removes the pairs dealt to each hand and counts them', () => {
    const top = hand('2H 2S 3H 3S 4H 9S 4S 10H');
    const st = table({ subMode: 'oldmaid' });
    run(st, HOST, { type: 'POKER_DEAL' }, { random: stackedRandom(buildOldMaidDeck(keepOrder), top) });
    const g = poker(st);
    // Host gets 2H 3H 4H 4S..., guest 2S 3S 9S 10H...: the 4s pair on the host's side.
    expect(g.lastEvent).toMatch(/^已自动消除 \d+ 对重复牌，开始互抽！$/);
    const count = Number(g.lastEvent.match(/\d+/)![0]);
    expect(count).toBeGreaterThanOrEqual(1);
    expect(g.hands[HOST].length + g.hands[GUEST].length).toBe(27 - 2 * count);
    for (const id of [HOST, GUEST]) {
      const ranks = g.hands[id].map((c) => c.rank);
      expect(new Set(ranks).size).toBe(ranks.length);
    }
  });

  test('an old-maid deal that clears a hand at once is revealed with that player winning', () => {
    // Dealt alternately from the host: the host's 14 cards are seven pairs, the guest keeps the turtle.
    const hostCards = '2H 2S 3H 3S 4H 4S 5H 5S 6H 6S 7H 7S 8H 8S'.split(' ');
    const guestCards = 'T 9H 9S 10H 10S JH JS QH QS KH KS AH AS'.split(' ');
    const order = hostCards.flatMap((c, k) => (k < guestCards.length ? [c, guestCards[k]] : [c]));
    const st = table({ subMode: 'oldmaid' });
    run(st, HOST, { type: 'POKER_DEAL' }, { random: stackedRandom(buildOldMaidDeck(keepOrder), hand(order.join(' '))) });
    expect(poker(st)).toMatchObject({
      phase: 'revealed', winnerId: HOST, loserId: GUEST, turnPlayerId: null, hands: { [HOST]: [] },
      lastEvent: '发牌后直接全部配对清空！', dealSeq: 0,
    });
    expect(poker(st).hands[GUEST]).toEqual(hand('T'));
  });

  test('an old-maid deal with one player waits, still counts the round and clears the table', () => {
    const st = table({ subMode: 'oldmaid', phase: 'revealed', round: 1, winnerId: HOST, hands: { [HOST]: hand('T') } }, { players: 1 });
    expect(run(st, HOST, { type: 'POKER_DEAL' })).toBe(1);
    expect(poker(st)).toMatchObject({ phase: 'idle', round: 2, lastEvent: OLD_MAID_WAITING, hands: {}, winnerId: null });
  });
});

describe('three-card hands', () => {
  const showdown = (host: string, guest: string, special235 = true) =>
    table({ phase: 'playing', round: 1, special235, hands: { [HOST]: hand(host), [GUEST]: hand(guest) } });

  test.each([
    ['AS 3H 2D', '4S 3H 2C', true, GUEST],
    ['5S 3H 2D', 'KS KH KD', true, HOST],
    ['5S 3H 2D', 'KS KH KD', false, GUEST],
    ['9S 9H 4D', '9C 9D 4S', true, null],
    ['', 'JS 8H 3D', true, GUEST],
    ['', '', true, null],
  ])('%s against %s (235 rule %s): winner %s', (host, guest, rule, winner) => {
    const st = showdown(host, guest, rule);
    expect(run(st, GUEST, { type: 'POKER_REVEAL' })).toBe(1);
    expect(poker(st)).toMatchObject({ phase: 'revealed', revealedBy: GUEST, winnerId: winner, loserId: null });
  });

  test.each([
    [HOST, 2, GUEST],
    [GUEST, 2, HOST],
    [HOST, 1, null],
  ] as const)('%s folds with %i players: winner %s', (actor, players, winner) => {
    const st = table({ phase: 'playing', round: 1 }, { players });
    expect(run(st, actor, { type: 'POKER_FOLD' })).toBe(1);
    expect(poker(st)).toMatchObject({ phase: 'folded', foldedBy: actor, winnerId: winner, loserId: null });
  });

  test('a second peek commits again', () => {
    const st = showdown('2H 3H 4H', '2S 3S 4S');
    expect(run(st, GUEST, { type: 'POKER_PEEK' })).toBe(1);
    expect(run(st, GUEST, { type: 'POKER_PEEK' })).toBe(1);
    expect(poker(st).peeked).toEqual({ [GUEST]: true });
  });
});

describe('blackjack hands', () => {
  function dealt(cards: string): RoomState {
    const st = table({ subMode: 'blackjack' });
    run(st, HOST, { type: 'POKER_DEAL' }, bjDeck(cards));
    return st;
  }

  test('a hit takes the top card, counts one card sound and keeps the hand open', () => {
    const st = dealt('2S 3H KD 9C 4D');
    expect(run(st, HOST, { type: 'POKER_BJ_HIT' })).toBe(1);
    expect(poker(st)).toMatchObject({ dealSeq: 2, lastDealCount: 1, stood: { [HOST]: false }, phase: 'playing' });
    expect(poker(st).hands[HOST]).toEqual(hand('2S 3H 4D'));
    expect(poker(st).deck).toHaveLength(47);
  });

  test.each([
    ['reaching 21 stands', '10S 6H KD 9C 5D', { stood: true, busted: false }],
    ['going bust stands', '10S 6H KD 9C 9D', { stood: true, busted: true }],
    ['under 21 keeps going', '10S 6H KD 9C 2D', { stood: false, busted: false }],
  ])('%s', (_name, cards, expected) => {
    const st = dealt(cards);
    run(st, HOST, { type: 'POKER_BJ_HIT' });
    expect(poker(st).stood[HOST]).toBe(expected.stood);
    expect(poker(st).busted[HOST]).toBe(expected.busted);
  });

  test('a fifth card stands automatically and the five dragon beats the other hand\'s 21', () => {
    const st = dealt('JS QH 10D 9C 2D JD QD KS');
    run(st, GUEST, { type: 'POKER_BJ_HIT' });
    expect(poker(st).stood[GUEST]).toBe(true);
    for (let i = 0; i < 3; i++) run(st, HOST, { type: 'POKER_BJ_HIT' });
    expect(poker(st).hands[HOST]).toHaveLength(5);
    expect(poker(st)).toMatchObject({ phase: 'revealed', winnerId: HOST, stood: { [HOST]: true } });
  });

  test('a hit after standing, or on an empty deck, changes nothing', () => {
    const st = dealt('2S 3H KD 9C');
    run(st, HOST, { type: 'POKER_BJ_STAND' });
    expect(run(st, HOST, { type: 'POKER_BJ_HIT' })).toBe(0);
    poker(st).deck = [];
    expect(run(st, GUEST, { type: 'POKER_BJ_HIT' })).toBe(0);
  });

  test.each([
    ['10S 8H 10D 9C', GUEST],
    ['10S 9H 10D 9C', null],
    ['10S 9H 10D 8C', HOST],
  ])('%s: both stand, winner %s; a second stand commits again', (cards, winner) => {
    const st = dealt(cards);
    run(st, GUEST, { type: 'POKER_BJ_STAND' });
    expect(run(st, GUEST, { type: 'POKER_BJ_STAND' })).toBe(1);
    expect(poker(st).phase).toBe('playing');
    expect(run(st, HOST, { type: 'POKER_BJ_STAND' })).toBe(1);
    expect(poker(st)).toMatchObject({ phase: 'revealed', winnerId: winner });
  });

  test('two bust hands draw', () => {
    const st = dealt('10S 8H 10D 9C 9S 9D');
    run(st, HOST, { type: 'POKER_BJ_HIT' });
    run(st, GUEST, { type: 'POKER_BJ_HIT' });
    expect(poker(st)).toMatchObject({ phase: 'revealed', winnerId: null, busted: { [HOST]: true, [GUEST]: true } });
  });

  test('a member who joined after the deal is waited for', () => {
    const st = table({ subMode: 'blackjack' }, { players: 1 });
    run(st, HOST, { type: 'POKER_DEAL' }, bjDeck('10S 8H'));
    st.players.push({ id: GUEST, name: '蓝蓝', isHost: false });
    run(st, HOST, { type: 'POKER_BJ_STAND' });
    expect(poker(st).phase).toBe('playing');
    run(st, GUEST, { type: 'POKER_BJ_STAND' });
    expect(poker(st)).toMatchObject({ phase: 'revealed', winnerId: HOST });
  });
});

describe('old-maid draws', () => {
  function playing(host: string, guest: string, turn = HOST): RoomState {
    return table({ subMode: 'oldmaid', phase: 'playing', round: 1, turnPlayerId: turn, hands: { [HOST]: hand(host), [GUEST]: hand(guest) } });
  }

  test.each([
    [0, '红红 抽牌配对成功，消掉一对 2！', '3H', GUEST],
    [1, '红红 抽走 1 张牌，未配对', '2H 3H 9S', GUEST],
    ['1', '红红 抽走 1 张牌，未配对', '2H 3H 9S', GUEST],
  ])('drawing card %j: %s', (cardIndex, event, mine, turn) => {
    const st = playing('2H 3H', '2S 9S T');
    expect(run(st, HOST, { type: 'POKER_OM_DRAW', cardIndex })).toBe(1);
    expect(poker(st)).toMatchObject({ lastEvent: event, turnPlayerId: turn, phase: 'playing' });
    expect(poker(st).hands[HOST]).toEqual(hand(mine));
  });

  test('drawing the opponent\'s last card makes the opponent the winner', () => {
    const st = playing('2H T', '9S');
    run(st, HOST, { type: 'POKER_OM_DRAW', cardIndex: 0 });
    expect(poker(st)).toMatchObject({
      phase: 'revealed', winnerId: GUEST, loserId: HOST, turnPlayerId: null,
      lastEvent: '蓝蓝 手牌清空获胜！红红 留下乌龟 🐢', hands: { [GUEST]: [] },
    });
  });

  test('pairing away the own last card wins', () => {
    const st = playing('9H', '9S T');
    run(st, HOST, { type: 'POKER_OM_DRAW', cardIndex: 0 });
    expect(poker(st)).toMatchObject({
      phase: 'revealed', winnerId: HOST, loserId: GUEST, lastEvent: '红红 手牌清空获胜！蓝蓝 留下乌龟 🐢',
    });
  });

  test.each([[-1], [3], [1.5], [null], [''], [' 1'], [undefined], [true]])('cardIndex %j changes nothing', (cardIndex) => {
    const st = playing('2H 3H', '2S 9S T');
    expect(run(st, HOST, { type: 'POKER_OM_DRAW', cardIndex })).toBe(0);
  });

  test('an unseated drawer is 玩家; without an opponent nothing is drawn', () => {
    const st = playing('2H 3H', '2S 9S T', 'p_ghost1');
    run(st, 'p_ghost1', { type: 'POKER_OM_DRAW', cardIndex: 1 });
    expect(poker(st).lastEvent).toBe('玩家 抽走 1 张牌，未配对');
    const alone = table({ subMode: 'oldmaid', phase: 'playing', turnPlayerId: HOST, hands: { [HOST]: hand('2H') } }, { players: 1 });
    expect(run(alone, HOST, { type: 'POKER_OM_DRAW', cardIndex: 0 })).toBe(0);
  });

  test('either player shuffles the own hand at any time in play, but not a single card', () => {
    const st = playing('2H 3H 4H', 'T');
    expect(run(st, GUEST, { type: 'POKER_OM_SHUFFLE' })).toBe(0);
    expect(run(st, HOST, { type: 'POKER_OM_SHUFFLE' }, { random: () => 0 })).toBe(1);
    expect(poker(st).hands[HOST]).toEqual(hand('3H 4H 2H'));
  });
});

describe('a played-out old-maid game', () => {
  test('the players draw in turn until one hand is empty; the other keeps the turtle', () => {
    const st = table({ subMode: 'oldmaid' });
    let random = 0.37;
    const deps = { random: () => (random = (random * 9301 + 0.49297) % 1) };
    run(st, HOST, { type: 'POKER_DEAL' }, deps);
    let guard = 0;
    while (poker(st).phase === 'playing' && guard++ < 200) {
      const g = poker(st);
      run(st, g.turnPlayerId!, { type: 'POKER_OM_DRAW', cardIndex: 0 }, deps);
    }
    const g = poker(st);
    expect(g.phase).toBe('revealed');
    expect(g.hands[g.winnerId!]).toEqual([]);
    expect(g.hands[g.loserId!]).toEqual(hand('T'));
  });
});
