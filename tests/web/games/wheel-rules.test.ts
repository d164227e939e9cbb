import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { defaultWheelPresetStore, WHEEL_COLORS } from '../../../web/src/games/wheel/presets';
import { landingAngle, spinAngles, wheelReducer, type WheelDeps } from '../../../web/src/games/wheel/rules';
import { initWheelGame, type WheelGameData } from '../../../web/src/games/wheel/state';
import type { GameAction, RoomState } from '../../../web/src/room/types';
import { GUEST, HOST, room, sequence } from './room-fixture';

const wheel = (st: RoomState) => st.gameData as unknown as WheelGameData;
const fresh = () => initWheelGame(defaultWheelPresetStore());

function wheelRoom(fields: Partial<WheelGameData> = {}, opts: { locked?: boolean } = {}): RoomState {
  const st = room({ ...fresh(), ...fields } as unknown as Record<string, unknown>, opts);
  st.gameType = 'wheel';
  return st;
}

let live: boolean;
function deps(random: () => number = () => 0.5): Partial<WheelDeps> {
  return {
    random,
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (h) => clearTimeout(h),
    init: fresh,
    isLive: () => live,
  };
}

function run(st: RoomState, actor: string, action: GameAction, d: Partial<WheelDeps> = deps()): number {
  let commits = 0;
  wheelReducer(st, actor, action, () => commits++, d);
  return commits;
}

const twoItems = { items: [{ text: '喝' }, { text: '唱' }], presetId: 'p2', presetName: '新方案' };

beforeEach(() => {
  vi.useFakeTimers();
  live = true;
});
afterEach(() => {
  vi.clearAllTimers();
  vi.useRealTimers();
});

describe('wheelReducer phases and access', () => {
  // [action, actor, locked, phase, applied, next phase]
  test.each([
    ['WHEEL_UPDATE_ITEMS', HOST, false, 'idle', true, 'idle'],
    ['WHEEL_UPDATE_ITEMS', HOST, false, 'settled', true, 'idle'],
    ['WHEEL_UPDATE_ITEMS', HOST, false, 'spinning', false, 'spinning'],
    ['WHEEL_UPDATE_ITEMS', HOST, true, 'idle', false, 'idle'],
    ['WHEEL_UPDATE_ITEMS', GUEST, false, 'idle', false, 'idle'],
    ['WHEEL_SPIN', GUEST, false, 'idle', true, 'spinning'],
    ['WHEEL_SPIN', HOST, true, 'settled', true, 'spinning'],
    ['WHEEL_SPIN', GUEST, false, 'spinning', false, 'spinning'],
    ['WHEEL_SETTLE', GUEST, false, 'spinning', true, 'settled'],
    ['WHEEL_SETTLE', HOST, true, 'spinning', true, 'settled'],
    ['WHEEL_SETTLE', HOST, false, 'idle', false, 'idle'],
    ['WHEEL_SETTLE', HOST, false, 'settled', false, 'settled'],
    ['ROLL_ALL', HOST, false, 'idle', false, 'idle'],
  ] as const)('%s from %s (locked %s) in %s: applied %s -> %s', (type, actor, locked, phase, applied, next) => {
    const st = wheelRoom({ phase, spinSeq: phase === 'idle' ? 0 : 1 }, { locked });
    const before = JSON.stringify(st);
    expect(run(st, actor, { type, ...twoItems })).toBe(applied ? 1 : 0);
    expect(wheel(st).phase).toBe(next);
    if (!applied) expect(JSON.stringify(st)).toBe(before);
  });

  test('a room holding another game gets a fresh wheel before the action', () => {
    const st = room({ mode: 'compare', phase: 'idle' });
    expect(run(st, HOST, { type: 'NOTHING' })).toBe(0);
    expect(st.gameData).toEqual(fresh());
  });

  test('a spin with a single item is refused', () => {
    const st = wheelRoom({ items: [fresh().items[0]] });
    expect(run(st, HOST, { type: 'WHEEL_SPIN' })).toBe(0);
  });
});

describe('WHEEL_SPIN result and angles', () => {
  test.each([
    // [items, random draws (index, offset, turns), index, target]
    [8, [0, 0.5, 0], 0, 337.5],
    [8, [0.99, 0.5, 0.5], 7, 22.5],
    [2, [0, 0.9999999, 0], 0, 223.2],
    [2, [0.5, 0, 0], 1, 136.8],
    [12, [0, 0.9999999, 0], 0, 337.2],
    [12, [0.99, 0, 0], 11, 22.8],
  ])('%i items, draws %j: item %i under the pointer at %f', (n, draws, index, target) => {
    const items = Array.from({ length: n }, (_, i) => ({ id: 'i' + i, text: 't' + i, icon: '🍺', color: '#fff' }));
    const st = wheelRoom({ items });
    run(st, GUEST, { type: 'WHEEL_SPIN' }, deps(sequence(...draws)));
    const w = wheel(st);
    expect(w.selectedIndex).toBe(index);
    expect(w.resultText).toBe('t' + index);
    expect(w.rotationDeg % 360).toBeCloseTo(target, 4);
  });

  test.each([
    [2, 43.2, 316.8],
    [12, 7.2, 352.8],
  ])('with %i items every landing lies between %f and %f degrees', (n, lo, hi) => {
    const angles: number[] = [];
    for (let a = 0; a < n; a++) for (const u of [0, 0.9999999]) angles.push(landingAngle(a, n, (u - 0.5) * (360 / n) * 0.52));
    expect(Math.min(...angles)).toBeCloseTo(lo, 4);
    expect(Math.max(...angles)).toBeCloseTo(hi, 4);
  });

  test('angles grow from the last one: target 100 with 8 turns, then target 10 with 7', () => {
    expect(spinAngles(0, 100, 8)).toEqual({ startDeg: 0, rotationDeg: 2980 });
    expect(spinAngles(2980, 10, 7)).toEqual({ startDeg: 2980, rotationDeg: 5770 });
  });

  test.each([
    [0, 7],
    [0.34, 8],
    [0.9999, 9],
  ])('a turns draw of %f gives %i whole turns', (u, turns) => {
    const st = wheelRoom({ rotationDeg: 720 });
    run(st, HOST, { type: 'WHEEL_SPIN' }, deps(sequence(0, 0.5, u)));
    expect(wheel(st).startDeg).toBe(720);
    expect(wheel(st).rotationDeg).toBeCloseTo(720 + turns * 360 + 337.5, 6);
  });

  test.each([
    [HOST, '红红'],
    ['p_other1', '酒友'],
  ])('a spin by %s is credited to %s, counted and timed', (actor, name) => {
    const st = wheelRoom({ spinSeq: 4, rotationDeg: 'x' as unknown as number, phase: 'settled' });
    run(st, actor, { type: 'WHEEL_SPIN' }, deps(sequence(0.3, 0.5, 0)));
    expect(wheel(st)).toMatchObject({
      spinnerName: name, spinSeq: 5, phase: 'spinning', spinDurationMs: 3200, startDeg: 0,
      selectedIndex: 2, resultText: '免喝安全', resultIcon: '✅',
    });
  });
});

describe('the host settle timer', () => {
  test('settles at 3320 ms when nobody else did, once', () => {
    const st = wheelRoom();
    let commits = 0;
    wheelReducer(st, GUEST, { type: 'WHEEL_SPIN' }, () => commits++, deps());
    vi.advanceTimersByTime(3319);
    expect(wheel(st).phase).toBe('spinning');
    vi.advanceTimersByTime(1);
    expect(wheel(st).phase).toBe('settled');
    expect(commits).toBe(2);
    vi.advanceTimersByTime(10_000);
    expect(commits).toBe(2);
  });

  test('a settle message first cancels it', () => {
    const st = wheelRoom();
    expect(run(st, HOST, { type: 'WHEEL_SPIN' })).toBe(1);
    expect(run(st, GUEST, { type: 'WHEEL_SETTLE' })).toBe(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  test.each([
    ['the host has left the room', () => { live = false; }],
    ['the game was switched', (st: RoomState) => { st.gameType = 'dice'; }],
    ['a new record spins under the same wheel', (st: RoomState) => { st.gameData = { ...fresh(), phase: 'spinning', spinSeq: 7 }; }],
  ])('does nothing when %s', (_case, change: (st: RoomState) => void) => {
    const st = wheelRoom();
    let commits = 0;
    wheelReducer(st, HOST, { type: 'WHEEL_SPIN' }, () => commits++, deps());
    change(st);
    vi.advanceTimersByTime(4000);
    expect(commits).toBe(1);
    expect(wheel(st).phase).toBe('spinning');
  });

  test('a second spin restarts it for the new spin only', () => {
    const st = wheelRoom();
    let commits = 0;
    const d = deps();
    wheelReducer(st, HOST, { type: 'WHEEL_SPIN' }, () => commits++, d);
    vi.advanceTimersByTime(2000);
    wheelReducer(st, HOST, { type: 'WHEEL_SETTLE' }, () => commits++, d);
    wheelReducer(st, HOST, { type: 'WHEEL_SPIN' }, () => commits++, d);
    vi.advanceTimersByTime(3319);
    expect(wheel(st)).toMatchObject({ phase: 'spinning', spinSeq: 2 });
    vi.advanceTimersByTime(1);
    expect(wheel(st).phase).toBe('settled');
    expect(commits).toBe(4);
  });
});

describe('WHEEL_UPDATE_ITEMS', () => {
  test('empty texts drop out, colours keep their positions, the result clears, the angle stays', () => {
    const st = wheelRoom({ phase: 'settled', selectedIndex: 3, resultText: 'x', resultIcon: 'y', rotationDeg: 4000, startDeg: 1000, spinSeq: 3, spinnerName: '蓝蓝' });
    run(st, HOST, { type: 'WHEEL_UPDATE_ITEMS', items: [{ text: ' 喝 ' }, { text: '' }, { text: '唱', icon: ' 🎤 ' }], presetId: 'custom_1', presetName: '  一二三四五六七八九十十一 ' }, deps(() => 0));
    expect(wheel(st)).toMatchObject({
      presetId: 'custom_1', presetName: '一二三四五六七八九十', phase: 'idle', selectedIndex: -1, resultText: '', resultIcon: '',
      rotationDeg: 4000, startDeg: 1000, spinSeq: 3, spinnerName: '蓝蓝',
    });
    expect(wheel(st).items).toEqual([
      { id: 'w_0_0000', text: '喝', icon: '🍺', color: WHEEL_COLORS[0] },
      { id: 'w_2_0000', text: '唱', icon: '🎤', color: WHEEL_COLORS[2] },
    ]);
  });

  test.each([
    ['fourteen entries keep twelve', 14, 1, 12],
    ['one entry is refused', 1, 0, 8],
  ])('%s', (_case, count, commits, kept) => {
    const st = wheelRoom();
    const items = Array.from({ length: count }, (_, i) => ({ text: '项' + i }));
    expect(run(st, HOST, { type: 'WHEEL_UPDATE_ITEMS', items })).toBe(commits);
    expect(wheel(st).items).toHaveLength(kept);
  });

  test.each([
    [{ presetId: '', presetName: '   ' }, 'preset_classic', '经典Mirthwick局'],
    [{ presetId: 5, presetName: 7 }, '5', '7'],
    [{ presetId: 'preset_classic', presetName: '经典Mirthwick局' }, 'preset_classic', '经典Mirthwick局'],
    [{ items: 'not a list' }, null, null],
    [{ items: [null, 3, { text: { a: 1 } }, { text: '喝' }] }, null, null],
  ])('fields %j', (fields, presetId, presetName) => {
    const st = wheelRoom();
    const commits = run(st, HOST, { type: 'WHEEL_UPDATE_ITEMS', ...twoItems, ...fields });
    expect(commits).toBe(presetId === null ? 0 : 1);
    if (presetId === null) return;
    expect(wheel(st)).toMatchObject({ presetId, presetName });
  });

  test('texts are cut to six units, icons taken from the position when missing; malformed entries drop out', () => {
    const st = wheelRoom();
    run(st, HOST, { type: 'WHEEL_UPDATE_ITEMS', items: [null, 3, { text: { a: 1 } }, { text: '七个字的惩罚呀', icon: 12 }, { text: '唱' }] });
    expect(wheel(st).items.map((it) => [it.text, it.icon, it.color])).toEqual([
      ['七个字的惩罚', '12', WHEEL_COLORS[3]],
      ['唱', '🍸', WHEEL_COLORS[4]],
    ]);
  });
});
