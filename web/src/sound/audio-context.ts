// The browser's audio context: the standard constructor, else the WebKit one.
type AudioContextCtor = new () => AudioContext;

declare global {
  interface Window {
    webkitAudioContext?: AudioContextCtor;
  }
}

/** A new audio context, or null where the browser has none. */
export function createAudioContext(): AudioContext | null {
  if (typeof window === 'undefined') return null;
  const Ctor: AudioContextCtor | undefined = window.AudioContext ?? window.webkitAudioContext;
  if (!Ctor) return null;
  try {
    return new Ctor();
  } catch {
    return null;
  }
}

/** Browsers suspend contexts made outside a gesture; ask again each time one is fetched. */
export function wake(ctx: AudioContext): void {
  if (ctx.state === 'suspended') {
    try {
      ctx.resume().catch(() => {});
    } catch {
      // a refused resume is harmless: the next fetch asks again
    }
  }
}

/** Fetches a recording by its address relative to the page and decodes it. */
export async function loadRecording(ctx: BaseAudioContext, url: string): Promise<AudioBuffer> {
  const res = await fetch(url);
  if (!res.ok) throw new Error(`HTTP ${res.status} ${url}`);
  const data = await res.arrayBuffer();
  // The callback form also serves older WebKit, whose decode returns no promise.
  return new Promise<AudioBuffer>((resolve, reject) => {
    const p = ctx.decodeAudioData(data, resolve, reject) as Promise<AudioBuffer> | undefined;
    p?.catch?.(reject);
  });
}

/** Sets `a` at `t` and ramps exponentially to `b` by `t + d`. */
export function expFall(param: AudioParam, a: number, b: number, t: number, d: number): void {
  param.setValueAtTime(a, t);
  param.exponentialRampToValueAtTime(b, t + d);
}

/** Rises from near silence to `peak` by `t + rise`, then falls exponentially to `floor` by `t + fall`. */
export function strike(param: AudioParam, peak: number, floor: number, t: number, rise: number, fall: number): void {
  param.setValueAtTime(0.0001, t);
  param.linearRampToValueAtTime(peak, t + rise);
  param.exponentialRampToValueAtTime(floor, t + fall);
}

/**
 * An oscillator whose pitch falls from `from` to `to` over `pitchFall` seconds,
 * through a gain falling from `peak` to 0.001 over `gainFall`, into `out`;
 * it starts at `t` and stops at `t + stopAt`.
 */
export function fallingTone(
  ctx: BaseAudioContext,
  out: AudioNode,
  type: OscillatorType,
  t: number,
  [from, to, pitchFall]: readonly [number, number, number],
  [peak, gainFall]: readonly [number, number],
  stopAt: number,
): void {
  const osc = ctx.createOscillator();
  osc.type = type;
  expFall(osc.frequency, from, to, t, pitchFall);
  const gain = ctx.createGain();
  expFall(gain.gain, peak, 0.001, t, gainFall);
  osc.connect(gain);
  gain.connect(out);
  osc.start(t);
  osc.stop(t + stopAt);
}
