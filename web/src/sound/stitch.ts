// Builds a seamless roll of any length from one short dice recording: a head,
// overlapping crossfaded loop pieces from its middle, and its tail.

const SOUNDING = 0.008;

/** Raised-cosine weight of sample k of a fade over `len` samples. */
function fadeWeight(k: number, len: number): number {
  return 0.5 - 0.5 * Math.cos((Math.PI * k) / len);
}

/**
 * The stitched channels of a roll of `seconds` seconds from the recording's
 * channels at `rate` samples per second.
 */
export function stitchChannels(channels: Float32Array[], rate: number, seconds: number): Float32Array[] {
  const first = channels[0];
  const rawLen = first.length;
  let start = 0;
  let end = -1;
  for (let i = 0; i < rawLen - 1; i++) {
    if (Math.abs(first[i]) >= SOUNDING) {
      start = i;
      end = i;
      break;
    }
  }
  if (end >= 0) {
    for (let i = rawLen - 1; i > start; i--) {
      if (Math.abs(first[i]) >= SOUNDING) {
        end = i;
        break;
      }
    }
  }
  const sounding = end >= 0 ? end - start : 0;

  const U = Math.floor(Math.max(0.4 * rate, sounding));
  const H = Math.floor(0.22 * U);
  const LS = Math.floor(0.2 * U);
  const LL = Math.floor(Math.max(0.15 * rate, 0.72 * U - LS));
  const TS = Math.floor(0.7 * U);
  const TL = Math.floor(Math.max(0.15 * rate, U - TS));
  const X = Math.floor(Math.min(0.045 * rate, 0.25 * LL, 0.4 * H));
  const N = Math.floor(seconds * rate);

  return channels.map((src) => {
    const out = new Float32Array(N);
    const piece = (from: number, len: number, at: number, fadeIn: number, fadeOut: number) => {
      for (let k = 0; k < len; k++) {
        const o = at + k;
        const s = start + from + k;
        if (o < 0 || o >= N || s >= rawLen) continue;
        let w = 1;
        if (fadeIn > 0 && k < fadeIn) w *= fadeWeight(k, fadeIn);
        if (fadeOut > 0 && k >= len - fadeOut) w *= fadeWeight(len - 1 - k, fadeOut);
        out[o] += src[s] * w;
      }
    };

    piece(0, H, 0, Math.min(180, H), X);
    let pos = Math.max(0, H - X);
    const T = Math.max(pos, N - TL);
    while (pos < T) {
      const len = Math.min(LL, T + X - pos);
      if (len <= X) break;
      piece(LS, len, pos, X, X);
      pos += len - X;
    }
    piece(TS, Math.min(TL, N - T), T, X, Math.min(Math.floor(0.025 * rate), TL));

    for (let i = 0; i < N; i++) out[i] = Math.max(-0.98, Math.min(0.98, out[i]));
    return out;
  });
}

/** Copies an audio buffer's channels out. */
export function channelsOf(buffer: AudioBuffer): Float32Array[] {
  const out: Float32Array[] = [];
  for (let c = 0; c < buffer.numberOfChannels; c++) out.push(buffer.getChannelData(c));
  return out;
}

/** A buffer of the context holding the given channels. */
export function bufferOf(ctx: BaseAudioContext, channels: Float32Array[], rate: number): AudioBuffer {
  const buf = ctx.createBuffer(channels.length, Math.max(1, channels[0].length), rate);
  channels.forEach((data, c) => buf.getChannelData(c).set(data));
  return buf;
}
