// An audio context that records the graph that the sound code builds: each
// node with its type, its parameters' scheduled values, where it connects, and
// its start and stop times. Enough of Web Audio for the page's recipes.

export type ParamEvent = [kind: string, value: number, time: number];

export class RecordedParam {
  events: ParamEvent[] = [];
  constructor(public value = 0) {}
  setValueAtTime(v: number, t: number) {
    this.events.push(['set', v, t]);
    this.value = v;
    return this;
  }
  linearRampToValueAtTime(v: number, t: number) {
    this.events.push(['linear', v, t]);
    return this;
  }
  exponentialRampToValueAtTime(v: number, t: number) {
    this.events.push(['exp', v, t]);
    return this;
  }
  cancelScheduledValues(t: number) {
    this.events.push(['cancel', 0, t]);
    return this;
  }
}

export class RecordedNode {
  outputs: RecordedNode[] = [];
  startAt: number | null = null;
  stopAt: number | null = null;
  onended: (() => void) | null = null;
  constructor(public kind: string) {}
  connect(n: RecordedNode) {
    this.outputs.push(n);
    return n;
  }
  disconnect() {}
}

export class RecordedOscillator extends RecordedNode {
  type = 'sine';
  frequency = new RecordedParam(440);
  constructor() {
    super('oscillator');
  }
  start(t = 0) {
    this.startAt = t;
  }
  stop(t = 0) {
    this.stopAt = t;
  }
}

export class RecordedGain extends RecordedNode {
  gain = new RecordedParam(1);
  constructor() {
    super('gain');
  }
}

export class RecordedFilter extends RecordedNode {
  type = 'lowpass';
  frequency = new RecordedParam(350);
  Q = new RecordedParam(1);
  constructor() {
    super('biquad');
  }
}

export class RecordedCompressor extends RecordedNode {
  threshold = new RecordedParam(-24);
  knee = new RecordedParam(30);
  ratio = new RecordedParam(12);
  attack = new RecordedParam(0.003);
  release = new RecordedParam(0.25);
  constructor() {
    super('compressor');
  }
}

export class RecordedBuffer {
  private data: Float32Array[];
  constructor(
    public numberOfChannels: number,
    public length: number,
    public sampleRate: number,
  ) {
    this.data = Array.from({ length: numberOfChannels }, () => new Float32Array(length));
  }
  get duration() {
    return this.length / this.sampleRate;
  }
  getChannelData(c: number) {
    return this.data[c];
  }
}

export class RecordedSource extends RecordedNode {
  buffer: RecordedBuffer | null = null;
  constructor() {
    super('source');
  }
  start(t = 0) {
    this.startAt = t;
  }
  stop(t = 0) {
    this.stopAt = t;
  }
}

export class RecordingAudioContext {
  state = 'running';
  currentTime = 10;
  sampleRate = 48000;
  destination = new RecordedNode('destination');
  nodes: RecordedNode[] = [];
  decoded: ArrayBuffer[] = [];
  /** What decodeAudioData answers: a buffer maker, or an error to fail with. */
  decodeResult: (() => RecordedBuffer) | Error = () => new RecordedBuffer(2, 4800, this.sampleRate);

  private add<T extends RecordedNode>(n: T): T {
    this.nodes.push(n);
    return n;
  }
  createOscillator() {
    return this.add(new RecordedOscillator());
  }
  createGain() {
    return this.add(new RecordedGain());
  }
  createBiquadFilter() {
    return this.add(new RecordedFilter());
  }
  createDynamicsCompressor() {
    return this.add(new RecordedCompressor());
  }
  createBufferSource() {
    return this.add(new RecordedSource());
  }
  createBuffer(channels: number, length: number, rate: number) {
    return new RecordedBuffer(channels, length, rate);
  }
  resume() {
    this.state = 'running';
    return Promise.resolve();
  }
  decodeAudioData(data: ArrayBuffer, ok: (b: RecordedBuffer) => void, fail: (e: Error) => void) {
    this.decoded.push(data);
    const r = this.decodeResult;
    if (r instanceof Error) fail(r);
    else ok(r());
  }

  oscillators() {
    return this.nodes.filter((n): n is RecordedOscillator => n instanceof RecordedOscillator);
  }
  sources() {
    return this.nodes.filter((n): n is RecordedSource => n instanceof RecordedSource);
  }
  /** The gain node an oscillator or source feeds directly. */
  gainAfter(n: RecordedNode): RecordedGain | undefined {
    return n.outputs.find((o): o is RecordedGain => o instanceof RecordedGain);
  }
}

/** Times relative to the context's clock at the call, rounded for comparison. */
export function rel(events: ParamEvent[], t0: number): ParamEvent[] {
  return events.map(([k, v, t]) => [k, Math.round(v * 1e4) / 1e4, Math.round((t - t0) * 1e4) / 1e4]);
}

export const asCtx = (c: RecordingAudioContext) => c as unknown as AudioContext;
