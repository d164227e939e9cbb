// Three-card hands: their rank and the showdown between two of them.
import { rankLabel, type Card } from '../cards';

export interface ThreeCardRank {
  tier: number;
  /** Compared element by element; a missing element counts as 0. */
  score: number[];
  label: string;
  isSpecial235: boolean;
}

const ACE = 14;

export function evalThreeCards(hand: readonly Card[] | null | undefined): ThreeCardRank {
  if (!Array.isArray(hand) || hand.length !== 3) {
    return { tier: 0, score: [0], label: '未发牌', isSpecial235: false };
  }
  const [r1, r2, r3] = hand.map((c) => c.rank).sort((a, b) => b - a);
  const flush = hand.every((c) => c.suit === hand[0].suit);
  // A-3-2 is the lowest straight (its top counts as 3); ranks never wrap, so K-A-2 is none.
  const lowStraight = r1 === ACE && r2 === 3 && r3 === 2;
  const straight = (r1 === r2 + 1 && r2 === r3 + 1) || lowStraight;
  const top = lowStraight ? 3 : r1;
  const plain = (tier: number, score: number[], label: string): ThreeCardRank => ({
    tier,
    score,
    label,
    isSpecial235: false,
  });

  if (r1 === r2 && r2 === r3) return plain(6, [6, r1], `豹子 ${rankLabel(r1)}`);
  if (flush && straight) return plain(5, [5, top], `同花顺 ${rankLabel(top)}`);
  if (flush) return plain(4, [4, r1, r2, r3], `金花 ${rankLabel(r1)}`);
  if (straight) return plain(3, [3, top], `顺子 ${rankLabel(top)}`);
  if (r1 === r2) return plain(2, [2, r1, r3], `对 ${rankLabel(r1)}`);
  if (r2 === r3) return plain(2, [2, r2, r1], `对 ${rankLabel(r2)}`);
  const special = r1 === 5 && r2 === 3 && r3 === 2;
  return {
    tier: 1,
    score: [1, r1, r2, r3],
    label: special ? '特殊 235' : `单 ${rankLabel(r1)}`,
    isSpecial235: special,
  };
}

/** 1 when a wins, -1 when b wins, 0 on a draw. Suits never break a tie. */
export function compareThreeCards(a: ThreeCardRank, b: ThreeCardRank, special235 = true): number {
  if (special235) {
    // The special hand beats a triple and nothing else.
    if (a.isSpecial235 && b.tier === 6) return 1;
    if (b.isSpecial235 && a.tier === 6) return -1;
  }
  const len = Math.max(a.score.length, b.score.length);
  for (let i = 0; i < len; i++) {
    const d = (a.score[i] ?? 0) - (b.score[i] ?? 0);
    if (d !== 0) return d > 0 ? 1 : -1;
  }
  return 0;
}
