// Card deals from two recordings, and a short synthesized ding.
import { loadRecording, strike } from './audio-context';
import { RecordingEngine, sourceThroughGain, startLoad } from './recording-engine';
import { trimSilence } from './trim';

export const DEAL_ONE_RECORDING = 'assets/deal-one-BcA7_q5Y.mp3';
export const DEAL_MULTI_RECORDING = 'assets/deal-multi-CrMPusXO.mp3';
const CARD_GAP_S = 0.105;

type DealBuffers = { one: AudioBuffer; multi: AudioBuffer };

export class DealSound extends RecordingEngine<DealBuffers> {
  buffers: { one: AudioBuffer | null; multi: AudioBuffer | null } = { one: null, multi: null };
  loading: Promise<void> | null = null;

  _trimSilence(ctx: BaseAudioContext, buffer: AudioBuffer, threshold = 0.012): AudioBuffer {
    return trimSilence(ctx, buffer, threshold);
  }

  async _ensureBuffers(): Promise<DealBuffers | null> {
    const ready = () => {
      const { one, multi } = this.buffers;
      return one && multi ? { one, multi } : null;
    };
    if (ready()) return ready();
    const ctx = this._ensureCtx();
    if (!ctx) return null;
    if (!this.loading) {
      this.loading = startLoad(
        async () => {
          const [one, multi] = await Promise.all([
            loadRecording(ctx, DEAL_ONE_RECORDING),
            loadRecording(ctx, DEAL_MULTI_RECORDING),
          ]);
          this.buffers = { one: this._trimSilence(ctx, one, 0.012), multi: this._trimSilence(ctx, multi, 0.01) };
        },
        '发牌音效加载失败:',
        () => {
          this.loading = null;
        },
      );
    }
    await this.loading;
    return ready();
  }

  _playBuffer(buffer: AudioBuffer, delay = 0): void {
    const ctx = this._ensureCtx();
    if (!ctx) return;
    try {
      sourceThroughGain(ctx, buffer).src.start(ctx.currentTime + delay);
    } catch (err) {
      console.error(err);
    }
  }

  async playDeal(count: unknown = 1): Promise<void> {
    const n = Number(count);
    if (!(n > 0)) return;
    const buffers = await this._ensureBuffers();
    if (!buffers) return;
    if (n > 6) {
      this._playBuffer(buffers.multi);
      return;
    }
    for (let k = 0; k < n; k++) this._playBuffer(buffers.one, k * CARD_GAP_S);
  }

  playDing(freq = 1046.5): void {
    const ctx = this._ensureCtx();
    if (!ctx) return;
    try {
      const t = ctx.currentTime;
      for (const [f, peak] of [
        [freq, 0.24],
        [freq * 2, 0.09],
      ]) {
        const osc = ctx.createOscillator();
        osc.type = 'sine';
        osc.frequency.setValueAtTime(f, t);
        const gain = ctx.createGain();
        strike(gain.gain, peak, 0.0005, t, 0.006, 0.22);
        osc.connect(gain);
        gain.connect(ctx.destination);
        osc.start(t);
        osc.stop(t + 0.24);
      }
    } catch {
      // a failed effect is silent
    }
  }
}
