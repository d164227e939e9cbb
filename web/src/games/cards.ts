// Playing cards shared by the card games: the record, the deck and the shuffle.

export interface Card {
  suit: string;
  symbol: string;
  color: string;
  rank: number;
  label: string;
}

/** The old maid's odd card out, the turtle, carries this rank. */
export const TURTLE_RANK = 99;

export const cardSuits = [
  { id: 'S', symbol: '♠', color: 'black' },
  { id: 'H', symbol: '♥', color: 'red' },
  { id: 'C', symbol: '♣', color: 'black' },
  { id: 'D', symbol: '♦', color: 'red' },
] as const;

export function rankLabel(rank: number): string {
  return ({ 11: 'J', 12: 'Q', 13: 'K', 14: 'A' } as Record<number, string>)[rank] ?? String(rank);
}

/** A new list with the same elements in uniformly random order; the input stays as it was. */
export function shuffle<T>(list: readonly T[], random: () => number = Math.random): T[] {
  const out = list.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

/** The 52-card deck, shuffled. */
export function buildDeck(random: () => number = Math.random): Card[] {
  const deck: Card[] = [];
  for (const s of cardSuits) {
    for (let rank = 2; rank <= 14; rank++) {
      deck.push({ suit: s.id, symbol: s.symbol, color: s.color, rank, label: rankLabel(rank) });
    }
  }
  return shuffle(deck, random);
}
