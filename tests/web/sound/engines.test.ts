// The two recording engines: stitching, trimming, roll start/stop, deals, and
// a recording that fails to load.
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { DealSound, DEAL_MULTI_RECORDING, DEAL_ONE_RECORDING } from '../../../web/src/sound/deal-sound';
import { DiceRollSound, DICE_RECORDING } from '../../../web/src/sound/dice-roll-sound';
import { stitchChannels } from '../../../web/src/sound/stitch';
import { soundingRange } from '../../../web/src/sound/trim';
import { asCtx, RecordedBuffer, RecordingAudioContext, rel } from './recording-audio';

const RATE = 8000;

describe('stitching a roll', () => {
  // 0.2 s of silence, then 1.5 s of a steady rattle level, like a recording with a lead-in.
  const raw = new Float32Array(Math.floor(1.7 * RATE));
  raw.fill(0.5, Math.floor(0.2 * RATE));

  test.each([3, 5])('%i s: whole length, seamless between the fades, within ±0.98', (seconds) => {
    const [out] = stitchChannels([raw], RATE, seconds);
    expect(out.length).toBe(seconds * RATE);
    // Past the head's fade-in and before the tail's fade-out the level never drops:
    // successive loop pieces overlap by their crossfade.
    const inner = out.subarray(200, out.length - Math.floor(0.025 * RATE) - 1);
    expect(Math.min(...inner)).toBeGreaterThan(0.45);
    expect(Math.max(...out)).toBeLessThanOrEqual(Math.fround(0.98));
    expect(out[0]).toBe(0);
  });

  test('a loud recording is held within ±0.98', () => {
    const loud = new Float32Array(RATE).fill(-1.5);
    const [out] = stitchChannels([loud], RATE, 3);
    expect(Math.min(...out)).toBeCloseTo(-0.98, 6);
  });

  test('every channel is stitched alike', () => {
    const [a, b] = stitchChannels([raw, raw.map((x) => -x)], RATE, 3);
    expect(b.every((x, i) => x === -a[i])).toBe(true);
  });
});

describe('trimming silence', () => {
  test('the earliest and latest sounding samples over all channels bound the cut', () => {
    const rate = 48000;
    const a = new Float32Array(4000);
    const b = new Float32Array(4000);
    a.fill(0.3, 1000, 2000);
    b.fill(0.3, 900, 1500);
    expect(soundingRange([a, b], rate, 0.012)).toEqual([900 - 96, 1999 + 576]);
  });

  test.each([
    ['silence', new Float32Array(100)],
    ['a single loud sample', Float32Array.from({ length: 100 }, (_, i) => (i === 50 ? 1 : 0))],
  ])('%s keeps the buffer unchanged', (_name, data) => {
    expect(soundingRange([data], 48000, 0.012)).toBeNull();
  });
});

function stubFetch(fail: () => boolean = () => false) {
  const urls: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) => {
      urls.push(url);
      if (fail()) throw new TypeError('Failed to fetch');
      return { ok: true, arrayBuffer: async () => new ArrayBuffer(url.includes('multi') ? 2 : 1) };
    }),
  );
  return urls;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('DiceRollSound', () => {
  let ctx: RecordingAudioContext;
  let now: number;
  let sound: DiceRollSound;
  beforeEach(() => {
    ctx = new RecordingAudioContext();
    ctx.sampleRate = RATE;
    ctx.decodeResult = () => new RecordedBuffer(2, Math.floor(1.7 * RATE), RATE);
    now = 100_000;
    sound = new DiceRollSound(() => asCtx(ctx), () => now);
  });

  const playing = () => ctx.sources().filter((s) => s.buffer && s.buffer.length > 1);

  test.each([
    [5000, 5],
    [4000, 5],
    [3999, 3],
    [undefined, 3],
  ])('startRolling(%s) plays the %i-second roll', async (ms, seconds) => {
    stubFetch();
    await sound.startRolling(ms);
    expect(playing().map((s) => s.buffer!.length)).toEqual([seconds * RATE]);
  });

  test('a second start within 400 ms of a wanted roll does nothing', async () => {
    const urls = stubFetch();
    await sound.startRolling(3000);
    now += 399;
    await sound.startRolling(3000);
    expect(playing()).toHaveLength(1);
    now += 1;
    await sound.startRolling(5000);
    expect(playing()).toHaveLength(2);
    expect(urls).toEqual([DICE_RECORDING]);
  });

  test('a stop while the recording loads means nothing plays', async () => {
    stubFetch();
    const started = sound.startRolling(3000);
    sound.stopRolling();
    await started;
    expect(playing()).toHaveLength(0);
  });

  test('stop without ring-out fades the roll in 50 ms and stops it at 60 ms', async () => {
    stubFetch();
    await sound.startRolling(3000);
    const [src] = playing();
    const gain = ctx.gainAfter(src)!;
    ctx.currentTime = 20;
    sound.stopRolling(false);
    expect(rel(gain.gain.events, 20)).toEqual([
      ['cancel', 0, 0],
      ['set', 1, 0],
      ['linear', 0.0001, 0.05],
    ]);
    expect(src.stopAt! - 20).toBeCloseTo(0.06, 6);
    expect([sound.isPlaying, sound.currentSource]).toEqual([false, null]);
  });

  test('stop with ring-out lets the roll play on; with nothing playing it only clears the wish', async () => {
    sound.isPlaying = true;
    sound.stopRolling();
    expect(sound.isPlaying).toBe(false);
    stubFetch();
    await sound.startRolling(3000);
    const [src] = playing();
    sound.stopRolling(true);
    expect(src.stopAt).toBeNull();
    src.onended?.();
    expect(sound.currentSource).toBeNull();
  });

  test('a recording that fails to load is reported on the console, and the next call loads again', async () => {
    let failing = true;
    const urls = stubFetch(() => failing);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await sound.startRolling(3000);
    expect(playing()).toHaveLength(0);
    expect(errors).toHaveBeenCalledWith('骰子音效加载失败:', expect.any(TypeError));
    expect(sound.loadPromise).toBeNull();
    failing = false;
    now += 1000;
    await sound.startRolling(3000);
    expect(playing()).toHaveLength(1);
    expect(urls).toEqual([DICE_RECORDING, DICE_RECORDING]);
  });
});

describe('DealSound', () => {
  let ctx: RecordingAudioContext;
  let sound: DealSound;
  beforeEach(() => {
    ctx = new RecordingAudioContext();
    // The two recordings are told apart by the fetched data's size.
    ctx.decodeAudioData = function (data, ok) {
      this.decoded.push(data);
      ok(new RecordedBuffer(2, data.byteLength === 2 ? 900 : 100, this.sampleRate));
    };
    sound = new DealSound(() => asCtx(ctx));
  });

  const dealt = () => ctx.sources().filter((s) => s.buffer && s.buffer.length > 1);

  test('more than six cards play the run recording once', async () => {
    stubFetch();
    await sound.playDeal(7);
    expect(dealt().map((s) => s.buffer!.length)).toEqual([900]);
  });

  test('six cards play the single card six times, 105 ms apart', async () => {
    const urls = stubFetch();
    await sound.playDeal(6);
    expect(dealt().map((s) => s.buffer!.length)).toEqual(Array(6).fill(100));
    const starts = dealt().map((s) => Math.round((s.startAt! - ctx.currentTime) * 1000));
    expect(starts).toEqual([0, 105, 210, 315, 420, 525]);
    expect(urls.sort()).toEqual([DEAL_MULTI_RECORDING, DEAL_ONE_RECORDING].sort());
  });

  test.each([0, -2, 'x', NaN])('%s cards play nothing', async (count) => {
    stubFetch();
    await sound.playDeal(count);
    expect(dealt()).toHaveLength(0);
  });

  test('ding: two sines at F and 2F', () => {
    sound.playDing(880);
    const t0 = ctx.currentTime;
    const oscs = ctx.oscillators();
    expect(oscs.map((o) => [o.type, o.frequency.events[0][1]])).toEqual([
      ['sine', 880],
      ['sine', 1760],
    ]);
    expect(oscs.map((o) => rel(ctx.gainAfter(o)!.gain.events, t0))).toEqual([
      [['set', 0.0001, 0], ['linear', 0.24, 0.006], ['exp', 0.0005, 0.22]],
      [['set', 0.0001, 0], ['linear', 0.09, 0.006], ['exp', 0.0005, 0.22]],
    ]);
    expect(oscs.map((o) => Math.round((o.stopAt! - t0) * 100) / 100)).toEqual([0.24, 0.24]);
    sound.playDing();
    expect(ctx.oscillators()[2].frequency.events[0][1]).toBe(1046.5);
  });

  test('a failed load is reported, plays nothing, and is tried again by the next deal', async () => {
    let failing = true;
    const urls = stubFetch(() => failing);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    await sound.playDeal(1);
    expect(dealt()).toHaveLength(0);
    expect(errors).toHaveBeenCalledWith('发牌音效加载失败:', expect.any(TypeError));
    failing = false;
    await sound.playDeal(1);
    expect(dealt()).toHaveLength(1);
    expect(urls.length).toBe(4);
  });
});
