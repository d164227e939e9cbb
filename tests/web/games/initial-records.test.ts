import { describe, expect, test } from 'vitest';
import { buildDeck, shuffle } from '../../../web/src/games/cards';
import { initDreamGame } from '../../../web/src/games/dream_jinhua/state';
import { initialGameData } from '../../../web/src/games/registry';
import { defaultLobbySettings } from '../../../web/src/session/lobby-settings';
import { initPokerGame } from '../../../web/src/games/poker/state';
import { buildWires, initRouletteGame } from '../../../web/src/games/roulette/state';
import { initWheelGame } from '../../../web/src/games/wheel/state';
import type { RoomPlayer } from '../../../web/src/room/types';

const players = (n: number): RoomPlayer[] =>
  Array.from({ length: n }, (_, i) => ({ id: 'p_' + String(i).padStart(6, '0'), name: 'n' + i, isHost: i === 0 }));

describe('cards', () => {
  test('the deck holds 52 distinct cards', () => {
    const deck = buildDeck();
    expect(new Set(deck.map((c) => c.suit + c.rank)).size).toBe(52);
    expect(deck.find((c) => c.suit === 'H' && c.rank === 12)).toEqual({ suit: 'H', symbol: '♥', color: 'red', rank: 12, label: 'Q' });
  });

  test('shuffle leaves its input as it was', () => {
    const list = [1, 2, 3, 4];
    expect(shuffle(list, () => 0).sort()).toEqual([1, 2, 3, 4]);
    expect(list).toEqual([1, 2, 3, 4]);
  });
});

describe('poker', () => {
  test.each([
    [{}, 'zhajinhua', true],
    [{ subMode: 'blackjack', special235: false }, 'blackjack', false],
    [{ subMode: 'chess', special235: 'no' }, 'zhajinhua', true],
  ])('initPokerGame %j', (options, subMode, special235) => {
    expect(initPokerGame(options)).toMatchObject({ subMode, special235, phase: 'idle', round: 0, dealSeq: 0 });
  });
});

describe('dream_jinhua', () => {
  test.each([
    [0, null, 0],
    [3, 'p_000000', 3],
    [21, 'p_000000', 20],
  ])('%i players: dealer %s, %i seats', (n, dealer, seats) => {
    const d = initDreamGame(players(n));
    expect(d.dealerId).toBe(dealer);
    expect(d.seatOrder).toHaveLength(seats);
    expect(d.deck).toHaveLength(52);
    expect(d.notice).toBe('点击下方「发牌」开始第一轮（共52张牌）');
  });
});

describe('roulette', () => {
  test.each([
    [undefined, undefined, 8, 1],
    [0, 0, 8, 1],
    [3, 5, 4, 3],
    [20, 1, 12, 1],
  ])('buildWires(%s, %s) gives %i wires with %i bombs', (count, bombs, wires, bombCount) => {
    const list = buildWires(count, bombs);
    expect(list).toHaveLength(wires);
    expect(list.filter((w) => w.isBomb)).toHaveLength(bombCount);
    expect(list.map((w) => w.id)).toEqual(Array.from({ length: wires }, (_, i) => i));
    expect(list[0]).toMatchObject({ label: '赤红线', color: '#ef4444', cut: false, cutById: '' });
  });

  test.each([
    [4, {}, 8, 1],
    [10, {}, 12, 1],
    [0, {}, 8, 1],
    [2, { wireCount: 3, bombCount: 5 }, 6, 2],
  ])('%i players %j -> %i wires, %i bombs', (n, options, wires, bombs) => {
    const r = initRouletteGame(players(n), options);
    expect(r).toMatchObject({ wireCount: wires, bombCount: bombs, phase: 'playing', round: 1, actionSeq: 0, lastEventType: 'start' });
    expect(r.turnPlayerId).toBe(n ? 'p_000000' : '');
  });
});

describe('wheel', () => {
  test('a fresh wheel from the default preset when storage is unavailable', () => {
    const w = initWheelGame();
    expect(w).toMatchObject({ presetId: 'preset_classic', presetName: '经典Mirthwick局', phase: 'idle', selectedIndex: -1, spinSeq: 0, spinDurationMs: 3200 });
    expect(w.items[4]).toEqual({ id: 'c5', text: '左右各半杯', icon: '↔️', color: '#8b5cf6' });
  });
});

describe('initialGameData', () => {
  test.each([
    ['dice', 'round'],
    ['bomb', 'maxRange'],
    ['poker', 'subMode'],
    ['dream_jinhua', 'deck'],
    ['wheel', 'items'],
    ['roulette', 'wires'],
    ['anything else', 'round'],
  ])('%s has its record (%s)', (gameType, field) => {
    expect(initialGameData(gameType, players(2), defaultLobbySettings())).toHaveProperty(field);
  });
});
