// The page's two sound engines, made when the page starts (their contexts
// only on first use), and the hooks by which the page shell reaches them.
import { onRoomEntry } from '../room/enter-room';
import { setDiceRollSoundStop } from '../shell/page-state';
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

let hooksInstalled = false;

/**
 * Hands the page shell the roll stop and the deal preload at room entry. Called
 * by the lobbies' binders (a lobby is always drawn before any room is entered)
 * rather than at import, since this module is part of an import cycle with them.
 */
export function installSoundHooks(): void {
  if (hooksInstalled) return;
  hooksInstalled = true;
  setDiceRollSoundStop(() => diceRollSound.stopRolling(false));
  // Every device that enters a room preloads the deal sounds, so the first deal is heard at once.
  onRoomEntry(() => void dealSound._ensureBuffers());
}
