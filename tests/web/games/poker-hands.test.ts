import { describe, expect, test } from 'vitest';
import { buildDeck, shuffle } from '../../../web/src/games/cards';
import { blackjackPoints, compareBlackjack } from '../../../web/src/games/poker/blackjack-score';
import { buildOldMaidDeck, removePairs } from '../../../web/src/games/poker/old-maid';
import { compareThreeCards, evalThreeCards } from '../../../web/src/games/poker/three-card';
import { hand, keepOrder } from './card-fixture';
import { sequence } from './room-fixture';

describe('evalThreeCards', () => {
  test.each([
    ['7S 7H 7D', 6, [6, 7], '豹子 7'],
    ['AS AH AD', 6, [6, 14], '豹子 A'],
    ['QH KH AH', 5, [5, 14], '同花顺 A'],
    ['AC 3C 2C', 5, [5, 3], '同花顺 3'],
    ['2D 9D KD', 4, [4, 13, 9, 2], '金花 K'],
    ['5S 3S 2S', 4, [4, 5, 3, 2], '金花 5'],
    ['QS KH AD', 3, [3, 14], '顺子 A'],
    ['AS 3H 2D', 3, [3, 3], '顺子 3'],
    ['4S 3H 2D', 3, [3, 4], '顺子 4'],
    ['KS AH 2D', 1, [1, 14, 13, 2], '单 A'],
    ['9S 9H 4D', 2, [2, 9, 4], '对 9'],
    ['4S 9H 4D', 2, [2, 4, 9], '对 4'],
    ['JS 8H 3D', 1, [1, 11, 8, 3], '单 J'],
    ['5S 3H 2D', 1, [1, 5, 3, 2], '特殊 235'],
    ['', 0, [0], '未发牌'],
    ['AS KS', 0, [0], '未发牌'],
    ['AS KS QS JS', 0, [0], '未发牌'],
  ])('%s is tier %i %j %s', (cards, tier, score, label) => {
    expect(evalThreeCards(hand(cards))).toMatchObject({ tier, score, label });
  });

  test.each([
    ['5S 3H 2D', true],
    ['5S 3S 2D', true],
    ['5S 3S 2S', false],
    ['6S 3H 2D', false],
  ])('%s special 235: %s', (cards, special) => {
    expect(evalThreeCards(hand(cards)).isSpecial235).toBe(special);
  });
});

describe('compareThreeCards', () => {
  test.each([
    ['AS 3H 2D', '4S 3H 2C', true, -1],
    ['QS KH AD', 'JS QH KD', true, 1],
    ['5S 3H 2D', 'AS AH AD', true, 1],
    ['2S 2H 2D', '5S 3H 2D', true, -1],
    ['5S 3H 2D', 'AS AH AD', false, -1],
    ['5S 3H 2D', '6S 3H 2D', true, -1],
    ['5S 3H 2D', '9S 9H 4D', true, -1],
    ['5S 3H 2D', 'AC 3C 2C', true, -1],
    ['9S 9H 4D', '9C 9D 3S', true, 1],
    ['9S 9H 4D', '9C 9D 4S', true, 0],
    ['QS KH AD', 'QC KD AH', true, 0],
    ['JS 8H 3D', 'JC 8D 3H', true, 0],
    ['AS 3H 2D', 'AC 3D 2H', true, 0],
    ['', 'JS 8H 3D', true, -1],
    ['', 'AS KS', true, 0],
    ['AS AH AD', '2S 3S 4S', true, 1],
  ])('%s against %s (235 rule %s): %i', (a, b, rule, expected) => {
    expect(compareThreeCards(evalThreeCards(hand(a)), evalThreeCards(hand(b)), rule)).toBe(expected);
    expect(compareThreeCards(evalThreeCards(hand(b)), evalThreeCards(hand(a)), rule)).toBe(-expected || 0);
  });

  test('the 235 rule is on when not given', () => {
    expect(compareThreeCards(evalThreeCards(hand('5S 3H 2D')), evalThreeCards(hand('KS KH KD')))).toBe(1);
  });
});

describe('blackjackPoints', () => {
  test.each([
    ['AS KD', 11.5, false, false, false, '11.5 点'],
    ['AS 10D', 21, false, true, false, '黑杰克 21!'],
    ['AS AH 9D', 21, false, false, false, '21 点'],
    ['AS AH', 12, false, false, false, '12 点'],
    ['JS QH KD JH QD', 2.5, false, false, true, '五小龙 (2.5点)'],
    ['10S 9H 5D', 24, true, false, false, '24 点 · 爆牌'],
    ['10S 9H 2D', 21, false, false, false, '21 点'],
    ['10S KH', 10.5, false, false, false, '10.5 点'],
    ['AS AH AD AC 7S', 21, false, false, true, '五小龙 (21点)'],
    ['', 0, false, false, false, '0 点'],
  ])('%s scores %f (bust %s, blackjack %s, five dragon %s) %s', (cards, score, isBust, isBlackjack, isFiveDragon, label) => {
    expect(blackjackPoints(hand(cards))).toEqual({ score, isBust, isBlackjack, isFiveDragon, label });
  });

  test('no hand is an empty hand', () => {
    expect(blackjackPoints().score).toBe(0);
  });
});

describe('compareBlackjack', () => {
  test.each([
    ['10S 9H 5D', 'KS 10C 9D 4S', 0],
    ['10S 9H 5D', '2S 3H', -1],
    ['AS 10D', 'AS AH 9D', 1],
    ['JS QH KD JH QD', '10S 9H 2D', 1],
    ['JS QH KD JH QD', 'AS 10D', -1],
    ['10S 8H', '9S 9H', 0],
    ['10S 8H', '9S 8H', 1],
    ['AS 10D', 'AH KS', 1],
  ])('%s against %s: %i', (a, b, expected) => {
    const [sa, sb] = [blackjackPoints(hand(a)), blackjackPoints(hand(b))];
    expect(compareBlackjack(sa, sb)).toBe(expected);
    expect(compareBlackjack(sb, sa)).toBe(-expected || 0);
  });
});

describe('decks and shuffle', () => {
  test('the deck holds every suit and rank once', () => {
    const deck = buildDeck(sequence(0.3, 0.7, 0.1));
    expect(deck).toHaveLength(52);
    expect(new Set(deck.map((c) => c.suit + c.rank)).size).toBe(52);
    expect(deck[0]).toMatchObject({ suit: expect.any(String), symbol: expect.any(String), label: expect.any(String) });
  });

  test('the old-maid deck is a heart and a spade of each rank, then the turtle', () => {
    const deck = buildOldMaidDeck(keepOrder);
    expect(deck).toHaveLength(27);
    expect(deck.slice(0, 2)).toEqual(hand('2H 2S'));
    expect(deck[26]).toEqual({ suit: 'TURTLE', symbol: '🐢', color: 'turtle', rank: 99, label: '乌龟' });
    for (let rank = 2; rank <= 14; rank++) expect(deck.filter((c) => c.rank === rank)).toHaveLength(2);
  });

  test('shuffle answers a new list in Fisher-Yates order and keeps its input', () => {
    const list = [1, 2, 3, 4];
    // n=3: i=0 -> [4,2,3,1]; n=2: i=0 -> [3,2,4,1]; n=1: i=1 -> unchanged.
    expect(shuffle(list, sequence(0, 0, 0.9))).toEqual([3, 2, 4, 1]);
    expect(list).toEqual([1, 2, 3, 4]);
  });
});

describe('removePairs', () => {
  test.each([
    ['2H 5S 2S T 5H 9H', ['2', '5'], 'T 9H'],
    ['T 9H 9S', ['9'], 'T'],
    ['AH AS AH', ['A'], 'AH'],
    ['3H 4S', [], '3H 4S'],
    ['', [], ''],
  ])('%s drops the pairs %j and keeps %s', (cards, labels, kept) => {
    const r = removePairs(hand(cards), keepOrder);
    expect(r.removedLabels).toEqual(labels);
    expect(r.remaining).toEqual(hand(kept));
  });

  test('two turtles never pair and no cards given is empty', () => {
    expect(removePairs(hand('T T'), keepOrder).remaining).toHaveLength(2);
    expect(removePairs()).toEqual({ remaining: [], removedLabels: [] });
  });

  test('the kept cards come out shuffled', () => {
    expect(removePairs(hand('3H 4S 5H'), () => 0).remaining).toEqual(hand('4S 5H 3H'));
  });
});
