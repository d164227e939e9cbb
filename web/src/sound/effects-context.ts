// The shared audio context of every synthesized effect, made on first use.
import { createAudioContext, wake } from './audio-context';

let effectsCtx: AudioContext | null = null;
let makeContext: () => AudioContext | null = createAudioContext;

/** The effects context, woken; views call it inside tap handlers. */
export function getEffectsContext(): AudioContext | null {
  if (!effectsCtx) effectsCtx = makeContext();
  if (effectsCtx) wake(effectsCtx);
  return effectsCtx;
}

/** Tests hand in their own context maker; the next fetch makes a new context. */
export function setEffectsContextMaker(maker: () => AudioContext | null): void {
  makeContext = maker;
  effectsCtx = null;
}
