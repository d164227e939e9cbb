// The dice roll: one short rattle stitched into seamless 3 s and 5 s rolls.
import { createAudioContext, loadRecording } from './audio-context';
import { RecordingEngine, sourceThroughGain, startLoad } from './recording-engine';
import { bufferOf, channelsOf, stitchChannels } from './stitch';

export const DICE_RECORDING = 'assets/dice-raw-DjMVdAO5.mp3';
const RESTART_GUARD_MS = 400;

type Stitched = { 3: AudioBuffer; 5: AudioBuffer };

export class DiceRollSound extends RecordingEngine<Stitched> {
  rawBuffer: AudioBuffer | null = null;
  stitchedBuffers: Partial<Stitched> = {};
  loadPromise: Promise<void> | null = null;
  currentSource: AudioBufferSourceNode | null = null;
  currentGain: GainNode | null = null;
  isPlaying = false;
  lastStartAt = 0;
  /** Counts accepted starts, so a start overtaken by a newer one never plays. */
  private startToken = 0;

  constructor(
    makeContext: () => AudioContext | null = createAudioContext,
    private readonly now: () => number = () => Date.now(),
  ) {
    super(makeContext);
  }

  _buildStitchedBuffer(ctx: BaseAudioContext, raw: AudioBuffer, seconds: number): AudioBuffer {
    return bufferOf(ctx, stitchChannels(channelsOf(raw), raw.sampleRate, seconds), raw.sampleRate);
  }

  async _ensureBuffers(): Promise<Stitched | null> {
    const ready = () => {
      const { 3: three, 5: five } = this.stitchedBuffers;
      return three && five ? { 3: three, 5: five } : null;
    };
    if (ready()) return ready();
    const ctx = this._ensureCtx();
    if (!ctx) return null;
    if (!this.loadPromise) {
      this.loadPromise = startLoad(
        async () => {
          const raw = await loadRecording(ctx, DICE_RECORDING);
          this.rawBuffer = raw;
          this.stitchedBuffers = {
            3: this._buildStitchedBuffer(ctx, raw, 3),
            5: this._buildStitchedBuffer(ctx, raw, 5),
          };
        },
        '骰子音效加载失败:',
        () => {
          this.loadPromise = null;
        },
      );
    }
    await this.loadPromise;
    return ready();
  }

  async startRolling(durationMs = 3000): Promise<void> {
    if (this.isPlaying && this.now() - this.lastStartAt < RESTART_GUARD_MS) return;
    this.stopRolling(false);
    const ctx = this._ensureCtx();
    if (!ctx) return;
    this.isPlaying = true;
    this.lastStartAt = this.now();
    const token = ++this.startToken;
    const buffers = await this._ensureBuffers();
    if (!this.isPlaying || token !== this.startToken || !buffers) return;
    const buffer = durationMs >= 4000 ? buffers[5] : buffers[3];
    try {
      const { src, gain } = sourceThroughGain(ctx, buffer);
      src.onended = () => {
        if (this.currentSource !== src) return;
        this.isPlaying = false;
        this.currentSource = null;
        this.currentGain = null;
      };
      this.currentSource = src;
      this.currentGain = gain;
      src.start(0);
    } catch (err) {
      console.error(err);
    }
  }

  stopRolling(ringOut = true): void {
    this.isPlaying = false;
    if (ringOut) return;
    const src = this.currentSource;
    const gain = this.currentGain;
    this.currentSource = null;
    this.currentGain = null;
    if (!src) return;
    try {
      if (gain && this.ctx) {
        const t = this.ctx.currentTime;
        gain.gain.cancelScheduledValues(t);
        gain.gain.setValueAtTime(gain.gain.value, t);
        gain.gain.linearRampToValueAtTime(0.0001, t + 0.05);
        src.stop(t + 0.06);
      } else {
        src.stop();
      }
    } catch {
      // already stopped
    }
  }
}
