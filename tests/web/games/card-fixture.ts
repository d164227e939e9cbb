// Cards written as short texts for the card-game tables: "AS", "10H", "KD", "5C"; "T" is the turtle.
import { rankLabel, type Card } from '../../../web/src/games/cards';
import { turtleCard } from '../../../web/src/games/poker/old-maid';

const SUITS: Record<string, [string, string]> = {
  S: ['♠', 'black'],
  H: ['♥', 'red'],
  C: ['♣', 'black'],
  D: ['♦', 'red'],
};
const RANKS: Record<string, number> = { J: 11, Q: 12, K: 13, A: 14 };

export function card(text: string): Card {
  if (text === 'T') return turtleCard();
  const suit = text.slice(-1);
  const r = text.slice(0, -1);
  const rank = RANKS[r] ?? Number(r);
  const [symbol, color] = SUITS[suit];
  return { suit, symbol, color, rank, label: rankLabel(rank) };
}

/** "AS KD 2C" -> three cards. */
export function hand(text: string): Card[] {
  return text.trim() === '' ? [] : text.trim().split(/\s+/).map(card);
}

/** A random source that leaves every shuffle in its given order. */
export const keepOrder = (): number => 0.999999;

/**
 * A random source that makes the shuffle of `unshuffled` put `top` first (the
 * rest follows in some order), then leaves every later shuffle in its order.
 */
export function stackedRandom(unshuffled: readonly Card[], top: readonly Card[]): () => number {
  const key = (c: Card) => `${c.suit}${c.rank}`;
  const wanted = top.map(key);
  const rest = unshuffled.map(key).filter((k) => !wanted.includes(k));
  const target = [...wanted, ...rest];
  const work = unshuffled.map(key);
  const draws: number[] = [];
  for (let n = work.length - 1; n > 0; n--) {
    const i = work.indexOf(target[n]);
    draws.push((i + 0.5) / (n + 1));
    [work[n], work[i]] = [work[i], work[n]];
  }
  let next = 0;
  return () => (next < draws.length ? draws[next++] : keepOrder());
}
