// Half-point blackjack: J, Q and K count half a point, an ace 11 or 1.
import type { Card } from '../cards';

export interface BlackjackScore {
  /** Points, a multiple of one half. */
  score: number;
  isBust: boolean;
  isBlackjack: boolean;
  isFiveDragon: boolean;
  label: string;
}

const ACE = 14;

function cardValue(rank: number): number {
  if (rank === ACE) return 11;
  if (rank >= 11 && rank <= 13) return 0.5;
  return rank;
}

export function blackjackPoints(hand: readonly Card[] | null | undefined = []): BlackjackScore {
  const cards = Array.isArray(hand) ? hand : [];
  let sum = 0;
  let softAces = 0;
  for (const c of cards) {
    sum += cardValue(c.rank);
    if (c.rank === ACE) softAces++;
  }
  while (sum > 21 && softAces > 0) {
    sum -= 10;
    softAces--;
  }
  const score = Math.round(sum * 2) / 2;
  const isBust = score > 21;
  const isBlackjack = cards.length === 2 && score === 21;
  const isFiveDragon = !isBust && cards.length >= 5;
  let label: string;
  if (isBust) label = `${score} 点 · 爆牌`;
  else if (isBlackjack) label = '黑杰克 21!';
  else if (isFiveDragon) label = `五小龙 (${score}点)`;
  else label = `${score} 点`;
  return { score, isBust, isBlackjack, isFiveDragon, label };
}

function handClass(s: BlackjackScore): number {
  if (s.isBlackjack) return 3;
  if (s.isFiveDragon) return 2;
  return 1;
}

/** 1 when a wins, -1 when b wins, 0 on a draw. */
export function compareBlackjack(a: BlackjackScore, b: BlackjackScore): number {
  if (a.isBust && b.isBust) return 0;
  if (a.isBust) return -1;
  if (b.isBust) return 1;
  const byClass = handClass(a) - handClass(b);
  if (byClass !== 0) return byClass > 0 ? 1 : -1;
  if (a.score === b.score) return 0;
  return a.score > b.score ? 1 : -1;
}
