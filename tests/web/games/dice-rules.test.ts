import { describe, expect, test } from 'vitest';
import {
  countBluffFaces,
  diceReducer,
  diceResults,
  evalDiceHand,
  handScore,
  rollDice,
} from '../../../web/src/games/dice/rules';
import { initDiceGame, type DiceGameData } from '../../../web/src/games/dice/state';
import type { RulesDeps } from '../../../web/src/room/reducer';
import type { GameAction, RoomState } from '../../../web/src/room/types';
import { faceRandom, GUEST, HOST, room, sequence } from './room-fixture';

function dice(st: RoomState): DiceGameData {
  return st.gameData as unknown as DiceGameData;
}

function run(st: RoomState, actor: string, action: GameAction, deps?: Partial<RulesDeps>): number {
  let commits = 0;
  diceReducer(st, actor, action, () => commits++, deps);
  return commits;
}

function diceRoom(fields: Partial<DiceGameData> = {}, opts: { locked?: boolean } = {}): RoomState {
  return room({ ...initDiceGame(), ...fields }, opts);
}

describe('evalDiceHand', () => {
  test.each([
    [[2, 3, 5], '235', 60999],
    [[1, 1, 1], '豹子A', 50007],
    [[6, 6, 6], '豹子6', 50006],
    [[1, 5, 6], '顺子', 40100],
    [[4, 5, 6], '顺子', 40006],
    [[1, 2, 3], '顺子', 40003],
    [[1, 1, 6], '对A', 30076],
    [[6, 6, 1], '对6', 30067],
    [[6, 6, 5], '对6', 30065],
    [[1, 6, 4], '单A', 20764],
    [[6, 5, 3], '不成形', 10653],
    [[5, 3, 2], '235', 60999],
  ])('%j is %s worth %i', (faces, label, total) => {
    const hand = evalDiceHand(faces);
    expect(hand.label).toBe(label);
    expect(handScore(hand)).toBe(total);
  });

  test.each([[[]], [[1, 2]], [[1, 2, 3, 4]], ['123'], [null]])('%j is no hand', (faces) => {
    expect(evalDiceHand(faces)).toEqual({ label: '', rank: 0, subScore: 0 });
  });

  test('the 56 sets of three faces have 56 different totals', () => {
    const totals = new Set<number>();
    let sets = 0;
    for (let a = 1; a <= 6; a++)
      for (let b = a; b <= 6; b++)
        for (let c = b; c <= 6; c++) {
          sets++;
          totals.add(handScore(evalDiceHand([c, a, b])));
        }
    expect(sets).toBe(56);
    expect(totals.size).toBe(56);
  });
});

describe('diceResults', () => {
  const revealed = (mode: DiceGameData['mode'], red: number[], blue: number[]) =>
    diceRoom({ mode, phase: 'revealed', rolls: { [HOST]: red, [GUEST]: blue } });

  test.each([
    ['compare', [6, 5, 1], [4, 4, 4], ['12点', false], ['12点', false]],
    ['compare', [6, 6, 6], [1, 1, 1], ['18点', true], ['3点', false]],
    ['zhajinhua', [2, 3, 5], [6, 6, 6], ['235', true], ['豹子6', false]],
    ['zhajinhua', [1, 1, 1], [6, 6, 6], ['豹子A', true], ['豹子6', false]],
    ['zhajinhua', [4, 5, 6], [1, 5, 6], ['顺子', false], ['顺子', true]],
    ['zhajinhua', [6, 6, 1], [6, 6, 5], ['对6', true], ['对6', false]],
    ['zhajinhua', [1, 1, 2], [6, 6, 5], ['对A', true], ['对6', false]],
    ['zhajinhua', [3, 1, 4], [4, 3, 1], ['单A', false], ['单A', false]],
  ] as const)('%s %j against %j', (mode, red, blue, redBadge, blueBadge) => {
    const st = revealed(mode, [...red], [...blue]);
    expect(diceResults(dice(st), st.players)).toEqual({
      [HOST]: { badgeText: redBadge[0], isWinner: redBadge[1] },
      [GUEST]: { badgeText: blueBadge[0], isWinner: blueBadge[1] },
    });
  });

  test.each([
    ['bluff mode', { mode: 'bluff', phase: 'revealed' }],
    ['not revealed', { mode: 'compare', phase: 'rolling' }],
  ] as const)('empty in %s', (_name, fields) => {
    const st = diceRoom({ ...fields, rolls: { [HOST]: [1, 2, 3], [GUEST]: [4, 5, 6] } });
    expect(diceResults(dice(st), st.players)).toEqual({});
  });

  test('players without dice get no entry', () => {
    const st = diceRoom({ phase: 'revealed', rolls: { [HOST]: [6, 2] } });
    expect(diceResults(dice(st), st.players)).toEqual({ [HOST]: { badgeText: '8点', isWinner: true } });
  });

  test('zhajinhua ranks only players with three dice', () => {
    const st = diceRoom({ mode: 'zhajinhua', phase: 'revealed', rolls: { [HOST]: [1, 1], [GUEST]: [2, 4, 6] } });
    expect(diceResults(dice(st), st.players)).toEqual({ [GUEST]: { badgeText: '不成形', isWinner: true } });
  });
});

describe('countBluffFaces', () => {
  const rolls = { a: [1, 1, 3], b: [3, 6, 2] };
  test.each([
    [true, { 1: 2, 2: 3, 3: 4, 4: 2, 5: 2, 6: 3 }],
    [false, { 1: 2, 2: 1, 3: 2, 4: 0, 5: 0, 6: 1 }],
  ])('wild ones %s', (wildOne, withWild) => {
    const counts = countBluffFaces(rolls, wildOne);
    expect(counts.withWild).toEqual(withWild);
    expect(counts.rawCounts).toEqual({ 1: 2, 2: 1, 3: 2, 4: 0, 5: 0, 6: 1 });
    expect(counts.totalDice).toBe(6);
  });

  test('faces outside 1..6 count as dice but as no face', () => {
    const counts = countBluffFaces({ a: [0, 7, 2] }, true);
    expect(counts.totalDice).toBe(3);
    expect(counts.rawCounts).toEqual({ 1: 0, 2: 1, 3: 0, 4: 0, 5: 0, 6: 0 });
  });
});

describe('initDiceGame and rollDice', () => {
  test.each([
    ['no settings', undefined, { mode: 'compare', diceCount: 5, countdownSec: 3, wildOne: true }],
    ['lobby settings', { mode: 'compare', countdownSec: 5, wildOne: false }, { mode: 'compare', diceCount: 5, countdownSec: 5, wildOne: false }],
    ['zhajinhua', { mode: 'zhajinhua', diceCount: 7 }, { mode: 'zhajinhua', diceCount: 3, countdownSec: 3, wildOne: true }],
    ['odd values', { mode: 'x', countdownSec: '5', wildOne: 0 }, { mode: 'compare', diceCount: 5, countdownSec: 3, wildOne: false }],
  ])('%s', (_name, settings, expected) => {
    expect(initDiceGame(settings)).toEqual({
      gameType: 'dice', phase: 'idle', rollEndAt: 0, round: 0, rolls: {}, revealedBy: '', ...expected,
    });
  });

  test('each face is the whole part of random x 6, plus 1', () => {
    expect(rollDice(4, sequence(0, 0.1666, 0.5, 0.9999))).toEqual([1, 1, 4, 6]);
  });
});

describe('diceReducer phases', () => {
  // [action, actor, locked, phase, mode, applied, next phase]
  test.each([
    ['UPDATE_CONFIG', HOST, false, 'idle', 'compare', true, 'idle'],
    ['UPDATE_CONFIG', HOST, false, 'revealed', 'compare', true, 'idle'],
    ['UPDATE_CONFIG', HOST, false, 'rolling', 'compare', false, 'rolling'],
    ['UPDATE_CONFIG', HOST, false, 'guessing', 'bluff', false, 'guessing'],
    ['UPDATE_CONFIG', HOST, true, 'idle', 'compare', false, 'idle'],
    ['UPDATE_CONFIG', GUEST, false, 'idle', 'compare', false, 'idle'],
    ['ROLL_ALL', GUEST, false, 'idle', 'compare', true, 'rolling'],
    ['ROLL_ALL', HOST, true, 'revealed', 'compare', true, 'rolling'],
    ['ROLL_ALL', HOST, false, 'rolling', 'compare', false, 'rolling'],
    ['ROLL_ALL', GUEST, false, 'guessing', 'bluff', false, 'guessing'],
    ['FINISH_ROLL', HOST, false, 'rolling', 'compare', true, 'revealed'],
    ['FINISH_ROLL', GUEST, true, 'rolling', 'zhajinhua', true, 'revealed'],
    ['FINISH_ROLL', HOST, false, 'rolling', 'bluff', true, 'guessing'],
    ['FINISH_ROLL', HOST, false, 'idle', 'compare', false, 'idle'],
    ['FINISH_ROLL', HOST, false, 'guessing', 'bluff', false, 'guessing'],
    ['FINISH_ROLL', HOST, false, 'revealed', 'compare', false, 'revealed'],
    ['REVEAL_CUPS', GUEST, true, 'guessing', 'bluff', true, 'revealed'],
    ['REVEAL_CUPS', HOST, false, 'rolling', 'compare', true, 'revealed'],
    ['REVEAL_CUPS', HOST, false, 'idle', 'bluff', false, 'idle'],
    ['REVEAL_CUPS', HOST, false, 'revealed', 'bluff', false, 'revealed'],
    ['DEAL_CARDS', HOST, false, 'idle', 'compare', false, 'idle'],
  ] as const)('%s from %s (locked %s) in %s/%s: applied %s -> %s', (type, actor, locked, phase, mode, applied, next) => {
    const rolls: Record<string, number[]> = phase === 'idle' ? {} : { [HOST]: [1, 2, 3], [GUEST]: [4, 5, 6] };
    const st = diceRoom({ phase, mode, rolls, diceCount: mode === 'zhajinhua' ? 3 : 5 }, { locked });
    const before = JSON.stringify(st);
    const commits = run(st, actor, { type, mode: 'compare', playerName: '某人' });
    expect(commits).toBe(applied ? 1 : 0);
    expect(dice(st).phase).toBe(next);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test('a room without a record gets the built-in one', () => {
    const st = room(null);
    expect(run(st, GUEST, { type: 'FINISH_ROLL' })).toBe(0);
    expect(st.gameData).toEqual(initDiceGame());
  });
});

describe('diceReducer UPDATE_CONFIG fields', () => {
  test.each([
    ['count above 10', 'compare', { diceCount: 12 }, { diceCount: 10 }],
    ['count 0', 'compare', { diceCount: 0 }, { diceCount: 1 }],
    ['count in zhajinhua', 'zhajinhua', { diceCount: 4 }, { diceCount: 3 }],
    ['count as text', 'compare', { diceCount: '7' }, { diceCount: 5 }],
    ['to zhajinhua', 'compare', { mode: 'zhajinhua', diceCount: 6 }, { mode: 'zhajinhua', diceCount: 3 }],
    ['from zhajinhua', 'zhajinhua', { mode: 'compare' }, { mode: 'compare', diceCount: 3 }],
    ['unknown mode', 'bluff', { mode: 'poker' }, { mode: 'bluff' }],
    ['countdown 5', 'compare', { countdownSec: 5 }, { countdownSec: 5 }],
    ['countdown 4', 'compare', { countdownSec: 4 }, { countdownSec: 3 }],
    ['wild off', 'bluff', { wildOne: false }, { wildOne: false }],
    ['wild as text', 'bluff', { wildOne: 'no' }, { wildOne: true }],
  ] as const)('%s', (_name, mode, fields, expected) => {
    const st = diceRoom({ mode, diceCount: mode === 'zhajinhua' ? 3 : 5, phase: 'revealed', round: 4, rolls: { [HOST]: [1] } });
    expect(run(st, HOST, { type: 'UPDATE_CONFIG', ...fields })).toBe(1);
    expect(dice(st)).toMatchObject({ ...expected, phase: 'idle', rolls: {}, round: 4 });
  });
});

describe('diceReducer rolls', () => {
  const deps: Partial<RulesDeps> = { random: sequence(faceRandom(6), faceRandom(2), faceRandom(3), faceRandom(1)), now: () => 1_000_000 };

  test('ROLL_ALL deals every player the count, stamps the end and the round', () => {
    const st = diceRoom({ diceCount: 2, countdownSec: 5, round: 2, revealedBy: 'x', phase: 'revealed' });
    expect(run(st, GUEST, { type: 'ROLL_ALL' }, deps)).toBe(1);
    expect(dice(st)).toMatchObject({
      phase: 'rolling', round: 3, revealedBy: '', rollEndAt: 1_005_000,
      rolls: { [HOST]: [6, 2], [GUEST]: [3, 1] },
    });
  });

  test('zhajinhua always rolls three and writes the count back', () => {
    const st = diceRoom({ mode: 'zhajinhua', diceCount: 7 });
    run(st, HOST, { type: 'ROLL_ALL' }, deps);
    expect(dice(st).diceCount).toBe(3);
    expect(dice(st).rolls[HOST]).toHaveLength(3);
  });

  test.each([
    ['FINISH_ROLL with a name', 'compare', { type: 'FINISH_ROLL', playerName: '倒计时结束' }, 'revealed', '倒计时结束'],
    ['FINISH_ROLL without a name', 'compare', { type: 'FINISH_ROLL' }, 'revealed', ''],
    ['FINISH_ROLL in bluff', 'bluff', { type: 'FINISH_ROLL', playerName: '倒计时结束' }, 'guessing', ''],
    ['REVEAL_CUPS with a name', 'bluff', { type: 'REVEAL_CUPS', playerName: '小明' }, 'revealed', '小明'],
    ['REVEAL_CUPS with an empty name', 'bluff', { type: 'REVEAL_CUPS', playerName: '' }, 'revealed', GUEST],
    ['REVEAL_CUPS without a name', 'compare', { type: 'REVEAL_CUPS' }, 'revealed', GUEST],
  ] as const)('%s', (_name, mode, action, phase, revealedBy) => {
    const st = diceRoom({ mode, phase: 'rolling', rollEndAt: 99, rolls: { [HOST]: [1] } });
    expect(run(st, GUEST, { ...action })).toBe(1);
    expect(dice(st)).toMatchObject({ phase, revealedBy, rollEndAt: 0, rolls: { [HOST]: [1] } });
  });

  test('a reveal during the countdown makes the host\'s later FINISH_ROLL a no-op', () => {
    const st = diceRoom();
    run(st, HOST, { type: 'ROLL_ALL' }, deps);
    expect(run(st, GUEST, { type: 'REVEAL_CUPS', playerName: '蓝蓝' })).toBe(1);
    expect(run(st, HOST, { type: 'FINISH_ROLL', playerName: '倒计时结束' })).toBe(0);
    expect(dice(st).revealedBy).toBe('蓝蓝');
  });
});
