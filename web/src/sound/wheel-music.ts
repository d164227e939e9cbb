// The wheel's spin music (a short melody and ticks that slow down like a
// wheel) and the chime when it stops.
import { expFall, fallingTone, strike, wake } from './audio-context';
import { getEffectsContext } from './effects-context';

/** (frequency Hz, start ms after the call, length s) */
export const WHEEL_MELODY: ReadonlyArray<readonly [number, number, number]> = [
  [110, 0, 0.24],
  [110, 280, 0.16],
  [130.81, 480, 0.22],
  [146.83, 740, 0.24],
  [164.81, 1020, 0.28],
  [130.81, 1340, 0.2],
  [146.83, 1580, 0.22],
  [164.81, 1840, 0.26],
  [196, 2140, 0.24],
  [220, 2420, 0.3],
  [164.81, 2760, 0.28],
];

export const CHIME_NOTES = [220, 329.63, 392, 493.88, 659.25];

/** Milliseconds to the next tick when part `p` of the spin has passed. */
export function tickGapMs(p: number): number {
  return Math.round(52 + Math.pow(p, 2.3) * 290);
}

/** The timers of the spin under way: the music's notes and the watcher's settle. */
export const wheelTimers = {
  settleTimer: null as ReturnType<typeof setTimeout> | null,
  musicTimers: [] as ReturnType<typeof setTimeout>[],
};

export function clearWheelTimers(): void {
  if (wheelTimers.settleTimer !== null) clearTimeout(wheelTimers.settleTimer);
  wheelTimers.settleTimer = null;
  for (const timer of wheelTimers.musicTimers) clearTimeout(timer);
  wheelTimers.musicTimers.length = 0;
}

function playNote(ctx: AudioContext, out: AudioNode, freq: number, len: number): void {
  const t = ctx.currentTime;
  const filter = ctx.createBiquadFilter();
  filter.type = 'lowpass';
  expFall(filter.frequency, 980, 340, t, len);
  const gain = ctx.createGain();
  strike(gain.gain, 0.85, 0.001, t, 0.015, len);
  filter.connect(gain);
  gain.connect(out);
  for (const [type, f] of [
    ['sawtooth', freq],
    ['triangle', freq * 2],
  ] as const) {
    const osc = ctx.createOscillator();
    osc.type = type;
    osc.frequency.setValueAtTime(f, t);
    osc.connect(filter);
    osc.start(t);
    osc.stop(t + len + 0.02);
  }
}

function playTick(ctx: AudioContext, out: AudioNode): void {
  fallingTone(ctx, out, 'triangle', ctx.currentTime, [1650, 580, 0.024], [0.55, 0.028], 0.032);
}

export function playWheelMusic(durationMs = 3200, now: () => number = () => performance.now()): void {
  clearWheelTimers();
  const ctx = getEffectsContext();
  if (!ctx) return;
  let bus: DynamicsCompressorNode;
  try {
    bus = ctx.createDynamicsCompressor();
    bus.threshold.value = -10;
    bus.knee.value = 6;
    bus.ratio.value = 4;
    bus.attack.value = 0.003;
    bus.release.value = 0.12;
    bus.connect(ctx.destination);
  } catch {
    return;
  }
  const timers = wheelTimers.musicTimers;
  for (const [freq, startMs, len] of WHEEL_MELODY) {
    if (startMs >= durationMs - 140) continue;
    timers.push(
      setTimeout(() => {
        try {
          wake(ctx);
          playNote(ctx, bus, freq, len);
        } catch {
          // silent
        }
      }, startMs),
    );
  }
  const started = now();
  const tick = () => {
    const elapsed = now() - started;
    if (elapsed >= durationMs - 110) return;
    try {
      wake(ctx);
      playTick(ctx, bus);
    } catch {
      // silent
    }
    timers.push(setTimeout(tick, tickGapMs(elapsed / durationMs)));
  };
  tick();
}

export function playSettleChime(): void {
  const ctx = getEffectsContext();
  if (!ctx) return;
  try {
    const t0 = ctx.currentTime;
    CHIME_NOTES.forEach((freq, k) => {
      const t = t0 + k * 0.028;
      const osc = ctx.createOscillator();
      osc.type = 'triangle';
      osc.frequency.setValueAtTime(freq, t);
      const gain = ctx.createGain();
      strike(gain.gain, 0.68, 0.001, t, 0.018, 0.65);
      osc.connect(gain);
      gain.connect(ctx.destination);
      osc.start(t);
      osc.stop(t + 0.68);
    });
  } catch {
    // silent
  }
}
