// Short synthesized effects: button and result sounds, and the roulette's
// wire snip and blast. Each builds a few nodes and lets them stop by themselves.
import { expFall, fallingTone } from './audio-context';
import { getEffectsContext } from './effects-context';
import { playDealSound } from './engines';

export type EffectKind = 'boom' | 'safe' | 'key' | 'card';

function tone(ctx: AudioContext, type: OscillatorType, freq: number, peak: number, fallBy: number, stopAt: number): void {
  const t = ctx.currentTime;
  const osc = ctx.createOscillator();
  osc.type = type;
  osc.frequency.setValueAtTime(freq, t);
  const gain = ctx.createGain();
  expFall(gain.gain, peak, 0.001, t, fallBy);
  osc.connect(gain);
  gain.connect(ctx.destination);
  osc.start(t);
  osc.stop(t + stopAt);
}

export function playEffect(kind: string): void {
  if (kind === 'card') {
    playDealSound(1);
    return;
  }
  const ctx = getEffectsContext();
  if (!ctx) return;
  try {
    if (kind === 'boom') {
      fallingTone(ctx, ctx.destination, 'sawtooth', ctx.currentTime, [140, 28, 0.55], [0.42, 0.6], 0.62);
    } else {
      tone(ctx, 'sine', kind === 'safe' ? 520 : 820, 0.12, 0.07, 0.08);
    }
  } catch {
    // an effect that cannot be built stays silent
  }
}

export function playWireSnip(): void {
  const ctx = getEffectsContext();
  if (!ctx) return;
  try {
    const t0 = ctx.currentTime;
    for (const [offset, from] of [
      [0, 2200],
      [0.045, 3100],
    ]) {
      fallingTone(ctx, ctx.destination, 'triangle', t0 + offset, [from, 680, 0.035], [0.45, 0.04], 0.045);
    }
  } catch {
    // silent
  }
}

export function playWireBlast(random: () => number = Math.random): void {
  const ctx = getEffectsContext();
  if (!ctx) return;
  try {
    const t = ctx.currentTime;
    const rate = ctx.sampleRate;
    const length = Math.floor(0.85 * rate);
    const noise = ctx.createBuffer(1, length, rate);
    const data = noise.getChannelData(0);
    for (let n = 0; n < length; n++) data[n] = (random() * 2 - 1) * Math.exp(-n / (0.22 * rate));
    const src = ctx.createBufferSource();
    src.buffer = noise;
    const filter = ctx.createBiquadFilter();
    filter.type = 'lowpass';
    expFall(filter.frequency, 950, 75, t, 0.8);
    const noiseGain = ctx.createGain();
    expFall(noiseGain.gain, 0.95, 0.001, t, 0.85);
    src.connect(filter);
    filter.connect(noiseGain);
    noiseGain.connect(ctx.destination);
    src.start(t);
    fallingTone(ctx, ctx.destination, 'sawtooth', t, [125, 24, 0.72], [0.85, 0.75], 0.78);
  } catch {
    // silent
  }
}
