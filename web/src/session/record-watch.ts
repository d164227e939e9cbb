// Notices when the room's game record has been replaced by a new one (another
// room, another game, or the same game started afresh) so the views' last-seen
// values start over and the new record's first event plays.
import type { RoomState } from '../room/types';

const COUNTERS = ['round', 'dealSeq', 'spinSeq', 'actionSeq'] as const;

let lastRoom: object | null = null;
let lastGameType = '';
let lastCounters: Record<string, number> = {};

function countersOf(gameData: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  if (gameData && typeof gameData === 'object') {
    for (const key of COUNTERS) {
      const v = (gameData as Record<string, unknown>)[key];
      if (typeof v === 'number' && Number.isFinite(v)) out[key] = v;
    }
  }
  return out;
}

/** Call before the views draw `state`; `room` identifies the room visit. Runs `renewed` for a new record. */
export function noteGameRecord(room: object, state: RoomState, renewed: () => void): void {
  const counters = countersOf(state.gameData);
  const isNew =
    room !== lastRoom ||
    state.gameType !== lastGameType ||
    COUNTERS.some((k) => k in lastCounters && (!(k in counters) || counters[k] < lastCounters[k]));
  lastRoom = room;
  lastGameType = state.gameType;
  lastCounters = counters;
  if (isNew) renewed();
}

/** Forces the next noteGameRecord to count as a new record. */
export function forgetGameRecord(): void {
  lastRoom = null;
}
