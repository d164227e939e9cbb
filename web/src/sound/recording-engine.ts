// What the two recording engines share: an audio context made on first use and
// woken on every fetch, the gesture-time unlock, the shared load and the
// playback of a buffer through a gain at full volume.
import { createAudioContext, wake } from './audio-context';

export abstract class RecordingEngine<Buffers> {
  ctx: AudioContext | null = null;

  constructor(private readonly makeContext: () => AudioContext | null = createAudioContext) {}

  abstract _ensureBuffers(): Promise<Buffers | null>;

  _ensureCtx(): AudioContext | null {
    if (!this.ctx) this.ctx = this.makeContext();
    if (this.ctx) wake(this.ctx);
    return this.ctx;
  }

  unlock(): void {
    const ctx = this._ensureCtx();
    if (!ctx) return;
    try {
      const src = ctx.createBufferSource();
      src.buffer = ctx.createBuffer(1, 1, ctx.sampleRate);
      src.connect(ctx.destination);
      src.start(0);
    } catch {
      // the silent sample only wakes the output; nothing depends on it
    }
    void this._ensureBuffers();
  }
}

/** Runs a load; a failure is reported under `failure` and `clear` drops the shared promise so the next call loads again. */
export function startLoad(load: () => Promise<void>, failure: string, clear: () => void): Promise<void> {
  return load().catch((err) => {
    console.error(failure, err);
    clear();
  });
}

/** A source for `buffer` connected through a gain at 1 to the output; the caller starts it. */
export function sourceThroughGain(
  ctx: AudioContext,
  buffer: AudioBuffer,
): { src: AudioBufferSourceNode; gain: GainNode } {
  const src = ctx.createBufferSource();
  src.buffer = buffer;
  const gain = ctx.createGain();
  gain.gain.value = 1;
  src.connect(gain);
  gain.connect(ctx.destination);
  return { src, gain };
}
