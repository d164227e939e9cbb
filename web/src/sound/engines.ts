// The page's two sound engines, made when the page starts (their contexts
// only on first use).
import { DealSound } from './deal-sound';
import { DiceRollSound } from './dice-roll-sound';

export const diceRollSound = new DiceRollSound();
export const dealSound = new DealSound();

/** Both engines, inside a user gesture (the lobbies' join and create buttons). */
export function unlockSoundEngines(): void {
  diceRollSound.unlock();
  dealSound.unlock();
}

export function playDealSound(count: unknown = 1): void {
  void dealSound.playDeal(count);
}
