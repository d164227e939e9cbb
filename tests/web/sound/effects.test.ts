// The synthesized effects' recipes, read off the graph they build.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { setEffectsContextMaker } from '../../../web/src/sound/effects-context';
import { playEffect, playWireBlast, playWireSnip } from '../../../web/src/sound/effects';
import { clearWheelTimers, playSettleChime, playWheelMusic, tickGapMs } from '../../../web/src/sound/wheel-music';
import { wheelTimers } from '../../../web/src/sound/wheel-music';
import { asCtx, RecordedBuffer, RecordedCompressor, RecordedFilter, RecordedSource, RecordingAudioContext, rel } from './recording-audio';

let ctx: RecordingAudioContext;
beforeEach(() => {
  ctx = new RecordingAudioContext();
  setEffectsContextMaker(() => asCtx(ctx));
});

describe('playEffect', () => {
  test.each([
    ['boom', 'sawtooth', [['set', 140, 0], ['exp', 28, 0.55]], [['set', 0.42, 0], ['exp', 0.001, 0.6]], 0.62],
    ['safe', 'sine', [['set', 520, 0]], [['set', 0.12, 0], ['exp', 0.001, 0.07]], 0.08],
    ['key', 'sine', [['set', 820, 0]], [['set', 0.12, 0], ['exp', 0.001, 0.07]], 0.08],
    ['anything else', 'sine', [['set', 820, 0]], [['set', 0.12, 0], ['exp', 0.001, 0.07]], 0.08],
  ])('%s: %s oscillator', (kind, type, freq, gain, stop) => {
    playEffect(kind);
    const [osc, ...more] = ctx.oscillators();
    expect(more).toHaveLength(0);
    expect(osc.type).toBe(type);
    expect(rel(osc.frequency.events, ctx.currentTime)).toEqual(freq);
    const g = ctx.gainAfter(osc)!;
    expect(rel(g.gain.events, ctx.currentTime)).toEqual(gain);
    expect(g.outputs).toEqual([ctx.destination]);
    expect(osc.startAt).toBe(ctx.currentTime);
    expect(osc.stopAt! - ctx.currentTime).toBeCloseTo(stop, 6);
  });

  test('"card" plays a dealt card, not a tone of the effects context', () => {
    playEffect('card');
    expect(ctx.nodes).toHaveLength(0);
  });

  test('without an audio context every effect does nothing', () => {
    setEffectsContextMaker(() => null);
    expect(() => {
      playEffect('boom');
      playWireSnip();
      playWireBlast();
      playSettleChime();
      playWheelMusic(3200);
    }).not.toThrow();
  });

  test('a suspended context is asked to resume on each fetch', () => {
    ctx.state = 'suspended';
    const resume = vi.spyOn(ctx, 'resume');
    playEffect('key');
    expect(resume).toHaveBeenCalledTimes(1);
  });
});

describe('roulette', () => {
  test('wire snip: two triangle clicks 45 ms apart', () => {
    playWireSnip();
    const oscs = ctx.oscillators();
    expect(oscs.map((o) => o.type)).toEqual(['triangle', 'triangle']);
    const t0 = ctx.currentTime;
    oscs.forEach((o, i) => {
      const start = i * 0.045;
      expect(rel(o.frequency.events, t0)).toEqual([
        ['set', [2200, 3100][i], start],
        ['exp', 680, Math.round((start + 0.035) * 1e4) / 1e4],
      ]);
      expect(rel(ctx.gainAfter(o)!.gain.events, t0)).toEqual([
        ['set', 0.45, start],
        ['exp', 0.001, Math.round((start + 0.04) * 1e4) / 1e4],
      ]);
      expect(o.stopAt! - t0).toBeCloseTo(start + 0.045, 6);
    });
  });

  test('wire blast: decaying noise through a falling low-pass, and a falling sawtooth', () => {
    playWireBlast(() => 1);
    const t0 = ctx.currentTime;
    const src = ctx.sources()[0] as RecordedSource;
    const buf = src.buffer as RecordedBuffer;
    expect([buf.numberOfChannels, buf.length]).toEqual([1, Math.floor(0.85 * ctx.sampleRate)]);
    const data = buf.getChannelData(0);
    const tau = 0.22 * ctx.sampleRate;
    expect(data[0]).toBeCloseTo(1, 5);
    expect(data[Math.round(tau)]).toBeCloseTo(Math.exp(-Math.round(tau) / tau), 5);
    const filter = src.outputs[0] as RecordedFilter;
    expect(filter.type).toBe('lowpass');
    expect(rel(filter.frequency.events, t0)).toEqual([['set', 950, 0], ['exp', 75, 0.8]]);
    expect(rel(ctx.gainAfter(filter)!.gain.events, t0)).toEqual([['set', 0.95, 0], ['exp', 0.001, 0.85]]);

    const [drop] = ctx.oscillators();
    expect(drop.type).toBe('sawtooth');
    expect(rel(drop.frequency.events, t0)).toEqual([['set', 125, 0], ['exp', 24, 0.72]]);
    expect(rel(ctx.gainAfter(drop)!.gain.events, t0)).toEqual([['set', 0.85, 0], ['exp', 0.001, 0.75]]);
    expect(drop.stopAt! - t0).toBeCloseTo(0.78, 6);
  });
});

describe('wheel', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    clearWheelTimers();
    vi.useRealTimers();
  });

  const melodyNotes = () => ctx.oscillators().filter((o) => o.type === 'sawtooth');
  const ticks = () => ctx.oscillators().filter((o) => o.type === 'triangle' && o.frequency.events[0][1] === 1650);

  test.each([
    [3200, 11],
    [2901, 11],
    [2900, 10],
    [2000, 8],
  ])('a spin of %i ms plays %i melody notes', (duration, notes) => {
    playWheelMusic(duration, () => Date.now());
    vi.advanceTimersByTime(duration + 500);
    expect(melodyNotes()).toHaveLength(notes);
  });

  test('a melody note: sawtooth and triangle an octave up, one falling low-pass, through the compressor', () => {
    playWheelMusic(3200, () => Date.now());
    const comp = ctx.nodes.find((n): n is RecordedCompressor => n instanceof RecordedCompressor)!;
    expect([comp.threshold.value, comp.knee.value, comp.ratio.value, comp.attack.value, comp.release.value]).toEqual([
      -10, 6, 4, 0.003, 0.12,
    ]);
    expect(comp.outputs).toEqual([ctx.destination]);
    vi.advanceTimersByTime(0);
    const [saw] = melodyNotes();
    const tri = ctx.oscillators().find((o) => o.type === 'triangle' && o.frequency.events[0][1] === 220)!;
    expect(saw.frequency.events[0][1]).toBe(110);
    const filter = saw.outputs[0] as RecordedFilter;
    expect(tri.outputs[0]).toBe(filter);
    const t0 = ctx.currentTime;
    expect(rel(filter.frequency.events, t0)).toEqual([['set', 980, 0], ['exp', 340, 0.24]]);
    const g = ctx.gainAfter(filter)!;
    expect(rel(g.gain.events, t0)).toEqual([['set', 0.0001, 0], ['linear', 0.85, 0.015], ['exp', 0.001, 0.24]]);
    expect(g.outputs).toEqual([comp]);
    expect(saw.stopAt! - t0).toBeCloseTo(0.26, 6);
  });

  test('the first tick plays at once and the ticks slow down until the spin nearly ends', () => {
    playWheelMusic(3200, () => Date.now());
    expect(ticks()).toHaveLength(1);
    const t0 = ctx.currentTime;
    const tick = ticks()[0];
    expect(rel(tick.frequency.events, t0)).toEqual([['set', 1650, 0], ['exp', 580, 0.024]]);
    expect(rel(ctx.gainAfter(tick)!.gain.events, t0)).toEqual([['set', 0.55, 0], ['exp', 0.001, 0.028]]);
    expect(tick.stopAt! - t0).toBeCloseTo(0.032, 6);

    const times: number[] = [];
    const start = Date.now();
    let seen = 1;
    for (let ms = 0; ms < 4000; ms++) {
      vi.advanceTimersByTime(1);
      if (ticks().length > seen) {
        seen = ticks().length;
        times.push(Date.now() - start);
      }
    }
    expect(times[0]).toBe(tickGapMs(0));
    expect(times[times.length - 1]).toBeLessThan(3200 - 110);
    const gaps = times.map((t, i) => t - (i ? times[i - 1] : 0));
    expect(gaps.every((g, i) => i === 0 || g >= gaps[i - 1])).toBe(true);
    expect([tickGapMs(0), tickGapMs(1)]).toEqual([52, 342]);
  });

  test('clearWheelTimers cancels the music and the settle timer', () => {
    const settled = vi.fn();
    wheelTimers.settleTimer = setTimeout(settled, 100) as unknown as typeof wheelTimers.settleTimer;
    playWheelMusic(3200, () => Date.now());
    clearWheelTimers();
    const before = ctx.oscillators().length;
    vi.advanceTimersByTime(5000);
    expect(ctx.oscillators()).toHaveLength(before);
    expect(settled).not.toHaveBeenCalled();
    expect(wheelTimers.settleTimer).toBeNull();
    expect(wheelTimers.musicTimers).toHaveLength(0);
  });

  test('settle chime: five triangle notes 28 ms apart', () => {
    playSettleChime();
    const t0 = ctx.currentTime;
    const oscs = ctx.oscillators();
    expect(oscs.map((o) => [o.type, o.frequency.events[0][1]])).toEqual(
      [220, 329.63, 392, 493.88, 659.25].map((f) => ['triangle', f]),
    );
    oscs.forEach((o, k) => {
      const s = k * 0.028;
      const r = (x: number) => Math.round(x * 1e4) / 1e4;
      expect(rel(ctx.gainAfter(o)!.gain.events, t0)).toEqual([
        ['set', 0.0001, r(s)],
        ['linear', 0.68, r(s + 0.018)],
        ['exp', 0.001, r(s + 0.65)],
      ]);
      expect(o.stopAt! - t0).toBeCloseTo(s + 0.68, 6);
    });
  });
});
