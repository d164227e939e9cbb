// The number-bomb record and its first form.

export type BombPhase = 'idle' | 'playing' | 'exploded';

export const BOMB_RANGES: readonly number[] = [50, 100, 200, 500];
export const DEFAULT_BOMB_RANGE = 100;

export interface BombGuess {
  playerId: string;
  /** The guesser's name at the time, "酒友" when the id was not seated. */
  playerName: string;
  /** The view colours a guess by it; false when the id was not seated. */
  isHost: boolean;
  value: number;
  result: 'boom' | 'safe';
}

export interface BombGameData {
  /** Top of the range: 50, 100, 200 or 500. */
  maxRange: number;
  /** Lower bound of the current range, itself excluded. */
  min: number;
  /** Upper bound of the current range, itself excluded. */
  max: number;
  /** The hidden number, 2..maxRange-1; null before the first game and after a range change. */
  bomb: number | null;
  phase: BombPhase;
  turnPlayerId: string | null;
  loserId: string | null;
  /** Games started in this record; never reset. */
  round: number;
  /** Guesses of the current game, newest first, at most 12. */
  history: BombGuess[];
}

/** The range as a number when it is one of the four offered, else null. */
export function bombRangeOf(value: unknown): number | null {
  if (typeof value !== 'number' && typeof value !== 'string') return null;
  const n = Number(value);
  return BOMB_RANGES.includes(n) ? n : null;
}

export function initBombGame(settings: { maxRange?: unknown } = {}): BombGameData {
  const maxRange = bombRangeOf(settings.maxRange) ?? DEFAULT_BOMB_RANGE;
  return {
    maxRange,
    min: 1,
    max: maxRange,
    bomb: null,
    phase: 'idle',
    turnPlayerId: null,
    loserId: null,
    round: 0,
    history: [],
  };
}
