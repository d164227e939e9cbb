// Old maid: the 27-card deck with one turtle, and throwing away pairs.
import { rankLabel, shuffle, TURTLE_RANK, type Card } from '../cards';

export function turtleCard(): Card {
  return { suit: 'TURTLE', symbol: '🐢', color: 'turtle', rank: TURTLE_RANK, label: '乌龟' };
}

/** A heart and a spade of every rank 2 to A, then the turtle; shuffled. */
export function buildOldMaidDeck(random: () => number = Math.random): Card[] {
  const deck: Card[] = [];
  for (let rank = 2; rank <= 14; rank++) {
    deck.push({ suit: 'H', symbol: '♥', color: 'red', rank, label: rankLabel(rank) });
    deck.push({ suit: 'S', symbol: '♠', color: 'black', rank, label: rankLabel(rank) });
  }
  deck.push(turtleCard());
  return shuffle(deck, random);
}

export interface PairRemoval {
  /** The kept cards, in a new random order. */
  remaining: Card[];
  /** One label per removed pair, in the order the pairs were found. */
  removedLabels: string[];
}

export function removePairs(cards: readonly Card[] = [], random: () => number = Math.random): PairRemoval {
  const kept: Card[] = [];
  const removedLabels: string[] = [];
  for (const card of cards) {
    if (card.rank === TURTLE_RANK) {
      kept.push(card);
      continue;
    }
    const match = kept.findIndex((k) => k.rank === card.rank && k.rank !== TURTLE_RANK);
    if (match >= 0) {
      kept.splice(match, 1);
      removedLabels.push(card.label);
    } else {
      kept.push(card);
    }
  }
  return { remaining: shuffle(kept, random), removedLabels };
}
