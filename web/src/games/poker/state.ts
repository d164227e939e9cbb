import type { Card } from '../cards';

export const pokerSubModes = [
  { id: 'zhajinhua', name: '炸金花', desc: '3张牌 · 看牌/盖牌/长按偷看' },
  { id: 'blackjack', name: '21点', desc: 'JQK算半点 · 盖牌偷看/不爆牌' },
  { id: 'oldmaid', name: '抽乌龟', desc: '抽牌配对 · 留乌龟者罚酒' },
] as const;

export type PokerSubMode = (typeof pokerSubModes)[number]['id'];

export interface PokerGameData {
  subMode: PokerSubMode;
  special235: boolean;
  phase: 'idle' | 'playing' | 'folded' | 'revealed';
  round: number;
  dealSeq: number;
  lastDealCount: number;
  hands: Record<string, Card[]>;
  peeked: Record<string, boolean>;
  stood: Record<string, boolean>;
  busted: Record<string, boolean>;
  deck: Card[];
  turnPlayerId: string | null;
  foldedBy: string | null;
  winnerId: string | null;
  loserId: string | null;
  revealedBy: string | null;
  lastEvent: string;
}

export function isPokerSubMode(value: unknown): value is PokerSubMode {
  return pokerSubModes.some((m) => m.id === value);
}

export function initPokerGame(options: { subMode?: unknown; special235?: unknown } = {}): PokerGameData {
  return {
    subMode: isPokerSubMode(options.subMode) ? options.subMode : 'zhajinhua',
    special235: options.special235 !== false,
    phase: 'idle',
    round: 0,
    dealSeq: 0,
    lastDealCount: 0,
    hands: {},
    peeked: {},
    stood: {},
    busted: {},
    deck: [],
    turnPlayerId: null,
    foldedBy: null,
    winnerId: null,
    loserId: null,
    revealedBy: null,
    lastEvent: '',
  };
}
