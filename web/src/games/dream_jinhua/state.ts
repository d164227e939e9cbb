import type { RoomPlayer } from '../../room/types';
import { buildDeck, type Card } from '../cards';

export const DREAM_MAX_SEATS = 20;
export const DREAM_FIRST_NOTICE = '点击下方「发牌」开始第一轮（共52张牌）';

export interface DreamGameData {
  deck: Card[];
  dealtCount: number;
  publicCard: Card | null;
  dealerId: string | null;
  seatOrder: string[];
  hands: Record<string, Card>;
  peeked: Record<string, boolean>;
  wantSwap: Record<string, boolean>;
  opened: Record<string, boolean>;
  hasDealtFirst: boolean;
  dealSeq: number;
  lastDealCount: number;
  lastDealtTargets: string[];
  lastDealtPublic: boolean;
  notice: string;
}

export function initDreamGame(players: readonly RoomPlayer[], random: () => number = Math.random): DreamGameData {
  return {
    deck: buildDeck(random),
    dealtCount: 0,
    publicCard: null,
    dealerId: players[0]?.id ?? null,
    seatOrder: players.slice(0, DREAM_MAX_SEATS).map((p) => p.id),
    hands: {},
    peeked: {},
    wantSwap: {},
    opened: {},
    hasDealtFirst: false,
    dealSeq: 0,
    lastDealCount: 0,
    lastDealtTargets: [],
    lastDealtPublic: false,
    notice: DREAM_FIRST_NOTICE,
  };
}
