import type { RoomPlayer } from '../../room/types';

export const WIRE_PALETTE = [
  { name: '赤红线', color: '#ef4444', glow: 'rgba(239, 68, 68, 0.45)' },
  { name: '明黄线', color: '#f59e0b', glow: 'rgba(245, 158, 11, 0.45)' },
  { name: '翠绿线', color: '#10b981', glow: 'rgba(16, 185, 129, 0.45)' },
  { name: '蔚蓝线', color: '#3b82f6', glow: 'rgba(59, 130, 246, 0.45)' },
  { name: '紫罗兰', color: '#8b5cf6', glow: 'rgba(139, 92, 246, 0.45)' },
  { name: '洋红线', color: '#ec4899', glow: 'rgba(236, 72, 153, 0.45)' },
  { name: '青碧线', color: '#06b6d4', glow: 'rgba(6, 182, 212, 0.45)' },
  { name: '橙焰线', color: '#f97316', glow: 'rgba(249, 115, 22, 0.45)' },
  { name: '柠檬线', color: '#eab308', glow: 'rgba(234, 179, 8, 0.45)' },
  { name: '靛蓝线', color: '#6366f1', glow: 'rgba(99, 102, 241, 0.45)' },
  { name: '玫红线', color: '#e11d48', glow: 'rgba(225, 29, 72, 0.45)' },
  { name: '薄荷线', color: '#14b8a6', glow: 'rgba(20, 184, 166, 0.45)' },
] as const;

export interface Wire {
  id: number;
  label: string;
  color: string;
  glow: string;
  isBomb: boolean;
  cut: boolean;
  cutById: string;
  cutByName: string;
}

export interface RouletteGameData {
  phase: 'playing' | 'exploded';
  wireCount: number;
  bombCount: number;
  wires: Wire[];
  turnPlayerId: string;
  round: number;
  actionSeq: number;
  lastEventType: 'start' | 'safe' | 'boom';
  lastActorName: string;
  lastWireLabel: string;
  loserId: string;
  loserName: string;
}

function clamp(value: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, value));
}

function givenCount(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) ? n : 0;
}

/** Wires in palette order; only the places of the bombs are random. */
export function buildWires(wireCount?: unknown, bombCount?: unknown, random: () => number = Math.random): Wire[] {
  const count = clamp(givenCount(wireCount) || 8, 4, 12);
  const bombs = clamp(givenCount(bombCount) || 1, 1, count - 1);
  const order = Array.from({ length: count }, (_, i) => i);
  for (let i = count - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  const bombSet = new Set(order.slice(0, bombs));
  return Array.from({ length: count }, (_, x) => {
    const p = WIRE_PALETTE[x % WIRE_PALETTE.length];
    return { id: x, label: p.name, color: p.color, glow: p.glow, isBomb: bombSet.has(x), cut: false, cutById: '', cutByName: '' };
  });
}

export function initRouletteGame(
  players: readonly RoomPlayer[],
  options: { wireCount?: unknown; bombCount?: unknown } = {},
  random: () => number = Math.random,
): RouletteGameData {
  const wireCount = clamp(givenCount(options.wireCount) || Math.max(8, players.length + 2), 6, 12);
  const bombCount = clamp(givenCount(options.bombCount) || 1, 1, 2);
  return {
    phase: 'playing',
    wireCount,
    bombCount,
    wires: buildWires(wireCount, bombCount, random),
    turnPlayerId: players[0]?.id ?? '',
    round: 1,
    actionSeq: 0,
    lastEventType: 'start',
    lastActorName: '',
    lastWireLabel: '',
    loserId: '',
    loserName: '',
  };
}
