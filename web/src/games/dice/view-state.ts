// What this device keeps of the dice view between draws: the countdown's timer
// and end, the last phase and roll it drew, and whether the cups are lifted.
import { diceRollSound } from '../../sound';

export const diceView = {
  ticker: null as ReturnType<typeof setInterval> | null,
  countdownEnd: 0,
  lastPhase: 'idle',
  lastRound: 0,
  peeking: false,
};

/** Cancels the dice countdown and silences the roll sound at once. */
export function stopDiceRoll(): void {
  if (diceView.ticker !== null) {
    clearInterval(diceView.ticker);
    diceView.ticker = null;
  }
  try {
    diceRollSound.stopRolling(false);
  } catch (err) {
    console.error(err);
  }
}

export const diceTrackers = {
  lobby(): void {
    diceView.lastPhase = 'idle';
  },
  record(): void {
    diceTrackers.lobby();
    diceView.lastRound = 0;
  },
};
