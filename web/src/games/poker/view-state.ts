// What this device keeps of the card view between draws: the last phase, round
// and deal it saw, and the cover and hold flags of its own hand.
export const cardView = {
  lastPhase: 'idle',
  lastRound: 0,
  lastDealSeq: 0,
  zjhCovered: false,
  zjhHolding: false,
  bjCovered: false,
  bjHolding: false,
};

/** Both card modes' hands uncovered and not held (a new round, or back in the lobby). */
export function uncoverCardHands(): void {
  cardView.zjhCovered = false;
  cardView.zjhHolding = false;
  cardView.bjCovered = false;
  cardView.bjHolding = false;
}

export const cardTrackers = {
  lobby(): void {
    cardView.lastPhase = 'idle';
    uncoverCardHands();
  },
  record(): void {
    cardTrackers.lobby();
    cardView.lastRound = 0;
    cardView.lastDealSeq = 0;
  },
};
