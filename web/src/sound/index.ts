// Everything the views play: the two engines and the synthesized effects.
export { diceRollSound, dealSound, unlockSoundEngines, playDealSound } from './engines';
export { getEffectsContext } from './effects-context';
export { playEffect, playWireSnip, playWireBlast } from './effects';
export { playWheelMusic, playSettleChime, clearWheelTimers } from './wheel-music';
