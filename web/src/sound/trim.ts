// Cuts a recording to its sounding stretch so that a deal starts at once.

/** The [from, to) sample range to keep, or null to keep the buffer unchanged. */
export function soundingRange(channels: Float32Array[], rate: number, threshold: number): [number, number] | null {
  let first = Infinity;
  let last = -1;
  for (const data of channels) {
    for (let i = 0; i < data.length; i++) {
      if (Math.abs(data[i]) >= threshold) {
        if (i < first) first = i;
        break;
      }
    }
    for (let i = data.length - 1; i >= 0; i--) {
      if (Math.abs(data[i]) >= threshold) {
        if (i > last) last = i;
        break;
      }
    }
  }
  if (!(first < last)) return null;
  const len = channels[0]?.length ?? 0;
  const from = Math.max(0, first - Math.floor(0.002 * rate));
  const to = Math.min(len, last + Math.floor(0.012 * rate));
  return [from, Math.max(from + 1, to)];
}

export function trimSilence(ctx: BaseAudioContext, buffer: AudioBuffer, threshold = 0.012): AudioBuffer {
  const channels: Float32Array[] = [];
  for (let c = 0; c < buffer.numberOfChannels; c++) channels.push(buffer.getChannelData(c));
  const range = soundingRange(channels, buffer.sampleRate, threshold);
  if (!range) return buffer;
  const [from, to] = range;
  const out = ctx.createBuffer(buffer.numberOfChannels, to - from, buffer.sampleRate);
  channels.forEach((data, c) => out.getChannelData(c).set(data.subarray(from, to)));
  return out;
}
