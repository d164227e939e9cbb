import { describe, expect, test } from 'vitest';
import { nextPlayer, rouletteReducer } from '../../../web/src/games/roulette/rules';
import { buildWires, initRouletteGame, WIRE_PALETTE, type RouletteGameData } from '../../../web/src/games/roulette/state';
import type { GameAction, RoomPlayer, RoomState } from '../../../web/src/room/types';
import { sequence } from './room-fixture';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `p_wire${String(i).padStart(2, '0')}`);
const [HOST, P1, P2] = ids(3);

function players(n: number): RoomPlayer[] {
  return ids(n).map((id, i) => ({ id, name: `酒友${i}`, isHost: i === 0 }));
}

/** A table whose bombs sit on the given wires. */
function table(n = 3, bombs: number[] = [0], fields: Partial<RouletteGameData> = {}, locked = false): RoomState {
  const ps = players(n);
  const game = initRouletteGame(ps, { wireCount: 8, bombCount: bombs.length });
  game.wires.forEach((w) => (w.isBomb = bombs.includes(w.id)));
  return { roomId: '1234', locked, gameType: 'roulette', players: ps, gameData: { ...game, ...fields } as never };
}

const rl = (st: RoomState) => st.gameData as unknown as RouletteGameData;

function run(st: RoomState, actor: string, action: GameAction, random = sequence(0.5)): number {
  let commits = 0;
  rouletteReducer(st, actor, action, () => commits++, { random });
  return commits;
}

const cutBy = (st: RoomState, actor: string, wireId: number) => run(st, actor, { type: 'ROULETTE_CUT_WIRE', wireId });

describe('wires and the first record', () => {
  test('colours run in palette order; only the bombs are placed by the shuffle', () => {
    // Fisher-Yates from the last index down: with 0 every swap takes index 0, which rotates the list by one.
    const wires = buildWires(8, 2, () => 0);
    expect(wires.map((w) => w.label)).toEqual(WIRE_PALETTE.slice(0, 8).map((p) => p.name));
    expect(wires.map((w) => w.color)).toEqual(WIRE_PALETTE.slice(0, 8).map((p) => p.color));
    expect(wires.filter((w) => w.isBomb).map((w) => w.id)).toEqual([1, 2]);
    expect(buildWires(8, 1, sequence(0.99)).filter((w) => w.isBomb).map((w) => w.id)).toEqual([0]);
  });

  test.each([
    [undefined, undefined, 8, 1],
    [0, 0, 8, 1],
    [2, 5, 4, 3],
    [20, 1, 12, 1],
  ])('buildWires(%j, %j): %i wires, %i bombs', (count, bombs, wires, bombsOut) => {
    const list = buildWires(count, bombs, Math.random);
    expect(list).toHaveLength(wires);
    expect(list.filter((w) => w.isBomb)).toHaveLength(bombsOut);
  });

  test.each([
    [1, 8], [4, 8], [7, 9], [10, 12], [20, 12],
  ])('%i players start with %i wires, one bomb and the first player', (n, wires) => {
    const g = initRouletteGame(players(n));
    expect(g).toMatchObject({ wireCount: wires, bombCount: 1, phase: 'playing', turnPlayerId: HOST, round: 1, actionSeq: 0, lastEventType: 'start' });
    expect(g.wires).toHaveLength(wires);
  });

  test.each([
    [3, P2, HOST],
    [3, P1, P2],
    [3, 'p_gone00', HOST],
    [1, HOST, HOST],
    [0, HOST, undefined],
  ])('in a room of %i the player after %s is %s', (n, actor, expected) => {
    expect(nextPlayer(players(n), actor)?.id).toBe(expected);
  });
});

describe('rouletteReducer access and phases', () => {
  // [action, actor, locked, phase, applied]
  test.each([
    ['ROULETTE_CONFIG', HOST, false, 'playing', true],
    ['ROULETTE_CONFIG', HOST, true, 'playing', false],
    ['ROULETTE_CONFIG', P1, false, 'exploded', false],
    ['ROULETTE_NEW_ROUND', HOST, true, 'playing', true],
    ['ROULETTE_NEW_ROUND', P1, false, 'playing', false],
    ['ROULETTE_NEW_ROUND', P1, false, 'exploded', true],
    ['ROULETTE_CUT_WIRE', HOST, true, 'playing', true],
    ['ROULETTE_CUT_WIRE', P1, false, 'playing', false],
    ['ROULETTE_CUT_WIRE', HOST, false, 'exploded', false],
    ['DJ_DEAL', HOST, false, 'playing', false],
  ] as const)('%s from %s (locked %s) in %s: applied %s', (type, actor, locked, phase, applied) => {
    const st = table(3, [0], { phase, turnPlayerId: HOST }, locked);
    const before = JSON.stringify(st);
    expect(run(st, actor, { type, wireId: 3, wireCount: 6, bombCount: 2 })).toBe(applied ? 1 : 0);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test.each([
    ['a wire already cut', 3, true],
    ['an unknown wire', 99, false],
    ['a wire id as text', '3', false],
  ])('cutting %s is refused', (_name, wireId, cutFirst) => {
    const st = table(3);
    if (cutFirst) rl(st).wires[3].cut = true;
    expect(run(st, HOST, { type: 'ROULETTE_CUT_WIRE', wireId })).toBe(0);
  });

  test('a record of another game is replaced and the cut applied to it', () => {
    const st = table(2);
    st.gameData = { deck: [] };
    expect(run(st, HOST, { type: 'ROULETTE_CUT_WIRE', wireId: 0 })).toBe(1);
    expect(rl(st).wires[0].cut).toBe(true);
  });

  test('a turn player who left hands the turn to the first player', () => {
    const st = table(3, [0], { turnPlayerId: 'p_gone00' });
    expect(cutBy(st, P1, 1)).toBe(0);
    expect(rl(st).turnPlayerId).toBe(HOST);
    expect(cutBy(st, HOST, 1)).toBe(1);
  });
});

describe('cuts', () => {
  test('safe cuts pass the turn in room order, wrapping round', () => {
    const st = table(3, [0]);
    const turns: string[] = [];
    for (const [actor, wire] of [[HOST, 1], [P1, 2], [P2, 3]] as const) {
      expect(cutBy(st, actor, wire)).toBe(1);
      turns.push(rl(st).turnPlayerId);
    }
    expect(turns).toEqual([P1, P2, HOST]);
    expect(rl(st)).toMatchObject({ actionSeq: 3, lastEventType: 'safe', lastActorName: '酒友2', lastWireLabel: WIRE_PALETTE[3].name });
    expect(rl(st).wires[3]).toMatchObject({ cut: true, cutById: P2, cutByName: '酒友2' });
  });

  test('cutting a bomb explodes; the other bomb stays uncut', () => {
    const st = table(3, [2, 5], { turnPlayerId: P1 });
    expect(cutBy(st, P1, 5)).toBe(1);
    expect(rl(st)).toMatchObject({ phase: 'exploded', lastEventType: 'boom', loserId: P1, loserName: '酒友1', lastWireLabel: WIRE_PALETTE[5].name, actionSeq: 1 });
    expect(rl(st).wires[2].cut).toBe(false);
  });

  // The record names the bombs the loser is credited with, not the safe wire
  // cut last, so the banner's "剪断了引爆线（…）" names a bomb.
  test.each([
    ['eight wires, one bomb', [4], 7, '紫罗兰'],
    ['eight wires, two bombs', [0, 7], 6, '赤红线、橙焰线'],
  ])('%s: the last safe cut makes the next player lose without cutting, credited with the bombs', (_name, bombs, safe, label) => {
    const st = table(3, bombs);
    const order = [HOST, P1, P2];
    const safeIds = rl(st).wires.filter((w) => !w.isBomb).map((w) => w.id);
    expect(safeIds).toHaveLength(safe);
    safeIds.forEach((id, k) => expect(cutBy(st, order[k % 3], id)).toBe(1));
    const lastCutter = order[(safe - 1) % 3];
    const loser = order[safe % 3];
    const g = rl(st);
    expect(g).toMatchObject({ phase: 'exploded', lastEventType: 'boom', loserId: loser, lastActorName: g.loserName, lastWireLabel: label });
    for (const b of bombs) expect(g.wires[b]).toMatchObject({ cut: true, cutById: loser });
    expect(g.wires[safeIds[safe - 1]].cutById).toBe(lastCutter);
  });

  test('a room of one: that player cuts every turn and loses at the last safe wire', () => {
    const st = table(1, [0]);
    for (let id = 1; id < 8; id++) expect(cutBy(st, HOST, id)).toBe(1);
    expect(rl(st)).toMatchObject({ phase: 'exploded', loserId: HOST, turnPlayerId: HOST, lastWireLabel: WIRE_PALETTE[0].name });
  });

  test('an unseated cutter in a room of one is 酒友', () => {
    const st = table(1, [0]);
    cutBy(st, 'p_ghost0', 1);
    expect(rl(st).wires[1].cutByName).toBe('酒友');
  });
});

describe('new layouts', () => {
  test.each([
    ['both counts', { wireCount: 6, bombCount: 2 }, 6, 2],
    ['only the wires', { wireCount: 10 }, 10, 1],
    ['zeros keep the current', { wireCount: 0, bombCount: 0 }, 8, 1],
    ['out of range is held', { wireCount: 20, bombCount: 5 }, 12, 2],
    ['too few wires', { wireCount: 3 }, 6, 1],
    ['negative counts are held too', { wireCount: -3, bombCount: -1 }, 6, 1],
    ['text that is no number keeps the current', { wireCount: 'many', bombCount: null }, 8, 1],
  ])('ROULETTE_CONFIG with %s', (_name, counts, wires, bombs) => {
    const st = table(3, [0], { round: 4, actionSeq: 9, turnPlayerId: P2, phase: 'exploded', loserId: P1 });
    expect(run(st, HOST, { type: 'ROULETTE_CONFIG', ...counts })).toBe(1);
    const g = rl(st);
    expect(g).toMatchObject({ wireCount: wires, bombCount: bombs, round: 5, actionSeq: 10, lastEventType: 'start', phase: 'playing', turnPlayerId: HOST, loserId: '' });
    expect(g.wires).toHaveLength(wires);
    expect(g.wires.filter((w) => w.isBomb)).toHaveLength(bombs);
  });

  test.each([
    ['the loser cuts first', P2, P2],
    ['a loser who left: the first player', 'p_gone00', HOST],
    ['no loser: the first player', '', HOST],
  ])('ROULETTE_NEW_ROUND: %s', (_name, loserId, first) => {
    const st = table(3, [0, 1], { phase: 'exploded', loserId, round: 2, actionSeq: 5, wireCount: 8, bombCount: 2 });
    expect(run(st, P1, { type: 'ROULETTE_NEW_ROUND' }, sequence(0.1, 0.9, 0.4))).toBe(1);
    expect(rl(st)).toMatchObject({ phase: 'playing', round: 3, actionSeq: 6, wireCount: 8, bombCount: 2, turnPlayerId: first, lastEventType: 'start', loserId: '' });
    expect(rl(st).wires.every((w) => !w.cut)).toBe(true);
  });
});
