// The wheel's markup, its spin watcher with a fake clock, and the disk's motion
// across redraws, without a browser.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';

const sound = vi.hoisted(() => ({
  playWheelMusic: vi.fn(),
  playSettleChime: vi.fn(),
  clearWheelTimers: vi.fn(),
  getEffectsContext: vi.fn(),
  dealSound: { unlock: vi.fn() },
  playEffect: vi.fn(),
  diceRollSound: { startRolling: vi.fn(), stopRolling: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import { diskDrawing, startDiskMotion, type DiskDeps } from '../../../web/src/games/wheel/disk-motion';
import { defaultWheelPresetStore } from '../../../web/src/games/wheel/presets';
import { watchWheelSpin, type WatchDeps } from '../../../web/src/games/wheel/spin-watch';
import { initWheelGame, type WheelGameData } from '../../../web/src/games/wheel/state';
import { renderWheelView } from '../../../web/src/games/wheel/view';
import { renderWheelSvg, segmentTextLayout } from '../../../web/src/games/wheel/wheel-svg';
import type { GameAction } from '../../../web/src/room/types';
import { editor } from '../../../web/src/games/wheel/editor-state';
import { wheelTrackers } from '../../../web/src/games/wheel/view-state';
import { wheelTimers } from '../../../web/src/sound/wheel-music';
import { GUEST, HOST, room } from './room-fixture';
import { viewContext } from './view-fixture';

const fresh = () => initWheelGame(defaultWheelPresetStore());
const spinning = (fields: Partial<WheelGameData> = {}): WheelGameData => ({
  ...fresh(), phase: 'spinning', spinSeq: 1, startDeg: 100, rotationDeg: 3000, selectedIndex: 2,
  resultText: '免喝安全', resultIcon: '✅', spinnerName: '蓝蓝', ...fields,
});

function ctxFor(game: Partial<WheelGameData> | null, opts: { asHost?: boolean; locked?: boolean } = {}) {
  const asHost = opts.asHost ?? true;
  const st = room(game as Record<string, unknown> | null, { locked: opts.locked });
  st.gameType = 'wheel';
  return viewContext(st, { id: asHost ? HOST : GUEST, isHost: asHost });
}

beforeEach(() => {
  wheelTrackers.record();
  Object.assign(editor, { editorOpen: false, editorStore: null });
  wheelTimers.settleTimer = null;
  sound.playWheelMusic.mockClear();
});

describe('wheel markup', () => {
  test('texts from devices and storage are shown as text', () => {
    const items = [{ id: 'a', text: '<b>&', icon: '<i>', color: '" onload="x' }, { id: 'b', text: '唱', icon: '🎤', color: '#fff' }];
    const ctx = ctxFor({ ...fresh(), items, presetName: '<script>', phase: 'settled', selectedIndex: 0, resultText: '<b>&', resultIcon: '<i>', spinnerName: '<img src=x>' });
    const html = renderWheelView(ctx);
    expect(html).toContain('方案：<b>&lt;script&gt;</b><span class="wheel-plan-count">（2项 · 2/20人）</span>');
    expect(html).toContain('🍺 <b>&lt;img src=x&gt;</b> 转中：【<span class="wheel-result-text">&lt;b&gt;&amp; &lt;i&gt;</span>】');
    expect(html).toContain('>&lt;</text>');
    expect(html).toContain('>&amp;</text>');
    expect(html).not.toMatch(/<script|<img|<i>|onload="x/);
    expect(html).toContain('fill="#f59e0b"');
  });

  test.each([
    ['host, idle', true, false, 'idle', 'enabled'],
    ['host, locked', true, true, 'settled', 'disabled'],
    ['host, spinning', true, false, 'spinning', 'disabled'],
    ['guest', false, false, 'idle', 'absent'],
  ] as const)('the editor button for %s is %s', (_case, asHost, locked, phase, state) => {
    const html = renderWheelView(ctxFor(phase === 'spinning' ? spinning() : { ...fresh(), phase }, { asHost, locked }));
    const button = html.match(/<button id="openWheelEditorBtn"[^>]*>/)?.[0];
    if (state === 'absent') {
      expect(button).toBeUndefined();
      expect(html).toContain('<span class="small muted">仅房主可切换方案</span>');
    } else {
      expect(button).toBe(state === 'enabled'
        ? '<button id="openWheelEditorBtn" class="btn small primary">'
        : '<button id="openWheelEditorBtn" class="btn small" disabled>');
    }
  });

  test.each([
    ['idle', false, '<div class="wheel-result-banner">点击下方大按钮「开始转动」，全员同屏同步揭晓！</div>', '<button id="spinWheelBtn" class="btn primary mega-btn">🎡 开始转动大转盘</button>'],
    ['idle', true, '<div class="wheel-result-banner">点击下方大按钮', '<button id="spinWheelBtn" class="btn primary mega-btn">'],
    ['spinning', true, '<div class="wheel-result-banner">🎡 <b>蓝蓝</b> 正在高速转动大转盘...</div>', '<button id="spinWheelBtn" class="btn rolling-locked-btn mega-btn" disabled>🎡 转盘高速旋转中...</button>'],
    ['settled', false, '<div class="wheel-result-banner is-hit">🍺 <b>蓝蓝</b> 转中：【<span class="wheel-result-text">免喝安全 ✅</span>】</div>', '<button id="spinWheelBtn" class="btn primary mega-btn">'],
  ] as const)('%s (locked %s): banner and spin button', (phase, locked, banner, button) => {
    const html = renderWheelView(ctxFor(spinning({ phase }), { asHost: false, locked }));
    expect(html).toContain(banner);
    expect(html).toContain(button);
    expect(html.includes('wheel-assembly is-spinning-blur')).toBe(phase === 'spinning');
  });

  test('a spinning record is drawn at its start once, then as a motion; a settled one at its end', () => {
    const ctx = ctxFor(spinning());
    expect(renderWheelView(ctx)).toMatch(/data-is-new-spin="1" data-target-deg="3000" data-dur-sec="3.20" style="transform: rotate\(100deg\); transition: none;"/);
    expect(renderWheelView(ctx)).toContain('data-is-new-spin="0"');
    (ctx.st.gameData as unknown as WheelGameData).phase = 'settled';
    expect(renderWheelView(ctx)).toContain('data-is-new-spin="0" data-target-deg="3000" data-dur-sec="3.20" style="transform: rotate(3000deg); transition: none;"');
  });

  test('numbers that are not numbers go into the markup as 0', () => {
    const html = renderWheelView(ctxFor({ ...fresh(), rotationDeg: '1); background: url(x' as unknown as number }));
    expect(html).toContain('data-target-deg="0"');
    expect(html).toContain('style="transform: rotate(0deg); transition: none;"');
  });

  test('a guest without a record draws a fresh wheel and sends nothing', () => {
    const ctx = ctxFor(null, { asHost: false });
    expect(renderWheelView(ctx)).toContain('方案：<b>经典Mirthwick局</b><span class="wheel-plan-count">（8项 · 2/20人）</span>');
    expect(ctx.send).not.toHaveBeenCalled();
  });
});

describe('renderWheelSvg', () => {
  test.each([
    [8, 3, 27.6, [146.85, 115.99, 85.13], 52.06],
    [12, 6, 16.1, null, null],
    [2, 1, 32, null, null],
  ])('%i items with %i glyphs: font %f', (n, m, size, radii, iconR) => {
    const { size: s, step, first } = segmentTextLayout(n, m);
    expect(Number(s.toFixed(1))).toBe(size);
    if (radii) expect(radii.map((_, j) => Number((first - j * step).toFixed(2)))).toEqual(radii);
    if (iconR) expect(Number((first - m * step - 0.08 * s).toFixed(2))).toBe(iconR);
  });

  test('segment 0 starts at the top and runs clockwise; the text reads along its middle', () => {
    const svg = renderWheelSvg(fresh().items);
    expect(svg.match(/<path /g)).toHaveLength(8);
    expect(svg).toContain('<path d="M180,180 L180.00,8.00 A172,172 0 0 1 301.62,58.38 Z" fill="#f59e0b" stroke="#11131a" stroke-width="2.2"/>');
    // 喝半杯 in segment 0: mid-angle -67.5, rotated upright by 22.5 degrees.
    expect(svg).toMatch(/<text x="236\.20" y="44\.33" fill="#ffffff" font-size="27\.6" font-weight="900" text-anchor="middle" dominant-baseline="middle" transform="rotate\(22\.50 236\.20 44\.33\)"[^>]*>喝<\/text>/);
    expect(svg).toContain('font-size="26.5" text-anchor="middle" dominant-baseline="middle"');
    expect(svg).toContain('>酒</text>');
  });

  test('one item still draws a half disk; an item without icon shows 🍺', () => {
    const svg = renderWheelSvg([{ text: '喝', color: '#abc' }]);
    expect(svg.match(/<path /g)).toHaveLength(1);
    expect(svg).toContain('>🍺</text>');
  });
});

describe('watchWheelSpin', () => {
  let sends: GameAction[];
  let calls: string[];
  let stillRuns: boolean;
  let runningSeq: number;

  function deps(isHost: boolean): WatchDeps {
    return {
      playMusic: (ms) => calls.push('music ' + ms),
      playChime: () => calls.push('chime'),
      clearTimers: () => {
        calls.push('clear');
        if (wheelTimers.settleTimer !== null) clearTimeout(wheelTimers.settleTimer);
        wheelTimers.settleTimer = null;
      },
      setTimer: (run, ms) => setTimeout(run, ms),
      isHostPage: () => isHost,
      spinStillRuns: (seq) => stillRuns && seq === runningSeq,
      send: (a) => sends.push(a),
    };
  }

  beforeEach(() => {
    vi.useFakeTimers();
    sends = [];
    calls = [];
    stillRuns = true;
    runningSeq = 3;
  });
  afterEach(() => {
    vi.clearAllTimers();
    vi.useRealTimers();
  });

  test.each([
    // [device, still spinning after the wait, settle sent at ms]
    ['host', true, true, 3260],
    ['guest', false, true, 3610],
    ['guest', false, false, null],
  ] as const)('%s (spin still runs %s): music once, chime at 3260, settle at %s', (_who, isHost, runs, settleAt) => {
    stillRuns = runs;
    const d = deps(isHost);
    const rec = { phase: 'spinning', spinSeq: 3, spinDurationMs: 3200 };
    expect(watchWheelSpin(rec, d)).toBe(true);
    vi.advanceTimersByTime(1000);
    expect(watchWheelSpin(rec, d)).toBe(false); // a player joins: a redraw during the spin
    vi.advanceTimersByTime(2259);
    expect(calls).toEqual(['music 3200']);
    vi.advanceTimersByTime(1);
    expect(calls).toEqual(['music 3200', 'clear', 'chime']);
    vi.advanceTimersByTime(349);
    expect(sends).toEqual(isHost ? [{ type: 'WHEEL_SETTLE' }] : []);
    vi.advanceTimersByTime(1000);
    expect(sends).toEqual(settleAt === null ? [] : [{ type: 'WHEEL_SETTLE' }]);
  });

  test('a guest whose wait ends during the next spin leaves that spin alone', () => {
    const d = deps(false);
    watchWheelSpin({ phase: 'spinning', spinSeq: 3, spinDurationMs: 3200 }, d);
    vi.advanceTimersByTime(3400);
    runningSeq = 4; // settled meanwhile, and someone spun again at once
    vi.advanceTimersByTime(300);
    expect(sends).toEqual([]);
  });

  test('a settled state drawn before the watch time stops everything: no chime, no settle', () => {
    const d = deps(false);
    watchWheelSpin({ phase: 'spinning', spinSeq: 1, spinDurationMs: 3200 }, d);
    vi.advanceTimersByTime(3000);
    watchWheelSpin({ phase: 'settled', spinSeq: 1 }, d);
    vi.advanceTimersByTime(5000);
    expect(calls).toEqual(['music 3200', 'clear']);
    expect(sends).toEqual([]);
  });

  test.each([
    [{ phase: 'spinning', spinSeq: 0 }, false],
    [{ phase: 'idle', spinSeq: 2 }, false],
    [{ phase: 'spinning', spinSeq: 2 }, true],
  ])('%j takes up a spin: %s', (rec, taken) => {
    expect(watchWheelSpin(rec, deps(true))).toBe(taken);
    expect(calls.includes('music 3200')).toBe(taken);
  });
});

describe('the disk motion across redraws', () => {
  let clock: number;
  let frames: Array<() => void>;
  let disk: { dataset: Record<string, string | undefined>; style: Record<string, string>; getBoundingClientRect: () => void };
  const deps: DiskDeps = {
    now: () => clock,
    nextFrame: (run) => void frames.push(run),
    find: () => disk as unknown as HTMLElement,
  };
  const rec = { phase: 'spinning', spinSeq: 1, startDeg: 100, rotationDeg: 3000, spinDurationMs: 3200 };

  /** What the view's markup would give the element for this drawing. */
  function draw(record: typeof rec, isNew: boolean) {
    const d = diskDrawing(record, isNew, deps);
    disk = {
      dataset: { isNewSpin: d.isNewSpin ? '1' : '0', targetDeg: String(record.rotationDeg), durSec: '3.20', resumeMs: d.resumeMs === null ? undefined : String(Math.round(d.resumeMs)) },
      style: { transform: `rotate(${d.deg}deg)`, transition: 'none' },
      getBoundingClientRect: () => {},
    };
    startDiskMotion(deps);
    return d;
  }

  function flushFrames(): void {
    for (let i = 0; i < 2; i++) frames.splice(0).forEach((f) => f());
  }

  beforeEach(() => {
    clock = 1000;
    frames = [];
  });

  test('a new spin turns after two frames; a redraw joins the motion where it has got to; the end holds', () => {
    draw(rec, true);
    expect(disk.style).toEqual({ transform: 'rotate(100deg)', transition: 'none' });
    flushFrames();
    expect(disk.style).toEqual({ transform: 'rotate(3000deg)', transition: 'transform 3.20s cubic-bezier(0.08, 0.9, 0.16, 1)' });

    clock += 1250;
    expect(draw(rec, false)).toMatchObject({ deg: 100, resumeMs: 1250, blurMs: 1250 });
    expect(disk.style).toEqual({ transform: 'rotate(3000deg)', transition: 'transform 3.20s cubic-bezier(0.08, 0.9, 0.16, 1) -1.250s' });

    clock += 2000;
    expect(draw(rec, false)).toMatchObject({ deg: 3000, resumeMs: null, blurMs: 3200 });
    expect(disk.style.transition).toBe('none');
    expect(draw({ ...rec, phase: 'settled' }, false)).toMatchObject({ deg: 3000, resumeMs: null, blurMs: null });
  });

  test('a redraw before the two frames leaves the start to the frames, which turn the new disk', () => {
    draw(rec, true);
    clock += 5;
    expect(draw(rec, false)).toMatchObject({ deg: 100, isNewSpin: false, resumeMs: null });
    flushFrames();
    expect(disk.style.transform).toBe('rotate(3000deg)');
  });

  test('the next spin starts from its own start angle', () => {
    draw(rec, true);
    flushFrames();
    clock += 5000;
    expect(draw({ ...rec, spinSeq: 2, startDeg: 3000, rotationDeg: 6000 }, true)).toMatchObject({ deg: 3000, isNewSpin: true });
  });
});
