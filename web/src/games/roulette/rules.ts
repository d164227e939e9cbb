// The wire-cutting rules: the players cut one wire each in room order; whoever
// cuts a bomb, or is left with only bombs, loses the round.
import { rulesDeps, type Reducer, type RulesDeps } from '../../room/reducer';
import { isHostId, type GameAction, type RoomPlayer, type RoomState } from '../../room/types';
import { initRouletteGame, type RouletteGameData } from './state';

const UNKNOWN_CUTTER = '酒友';
const DEFAULT_WIRES = 8;
const DEFAULT_BOMBS = 1;

function isRouletteRecord(data: unknown): boolean {
  return !!data && typeof data === 'object' && Array.isArray((data as { wires?: unknown }).wires);
}

/** A given count, or 0 when it is missing, zero or not a number (the caller then falls back). */
function givenCount(value: unknown): number {
  const n = Math.floor(Number(value));
  return Number.isFinite(n) ? n : 0;
}

/** The player after `actorId` in room order, wrapping round; the first player for an unseated actor. */
export function nextPlayer(players: readonly RoomPlayer[], actorId: string): RoomPlayer | null {
  if (players.length === 0) return null;
  const at = players.findIndex((p) => p.id === actorId);
  return players[(at + 1) % players.length];
}

/** A new layout that carries the round and the event counter on. */
function nextLayout(
  state: RoomState,
  old: RouletteGameData,
  wireCount: number,
  bombCount: number,
  firstId: string,
  deps: RulesDeps,
): RouletteGameData {
  const fresh = initRouletteGame(state.players, { wireCount, bombCount }, deps.random);
  fresh.round = (Number(old.round) || 0) + 1;
  fresh.actionSeq = (Number(old.actionSeq) || 0) + 1;
  fresh.turnPlayerId = firstId;
  return fresh;
}

function configure(state: RoomState, game: RouletteGameData, actorId: string, action: GameAction, deps: RulesDeps): RouletteGameData | null {
  if (!isHostId(state, actorId) || state.locked) return null;
  const wires = givenCount(action.wireCount) || givenCount(game.wireCount) || DEFAULT_WIRES;
  const bombs = givenCount(action.bombCount) || givenCount(game.bombCount) || DEFAULT_BOMBS;
  return nextLayout(state, game, wires, bombs, state.players[0]?.id ?? actorId, deps);
}

function newRound(state: RoomState, game: RouletteGameData, actorId: string, deps: RulesDeps): RouletteGameData | null {
  if (!isHostId(state, actorId) && game.phase !== 'exploded') return null;
  const loser = state.players.find((p) => p.id === game.loserId);
  const first = loser?.id ?? state.players[0]?.id ?? '';
  return nextLayout(state, game, givenCount(game.wireCount) || DEFAULT_WIRES, givenCount(game.bombCount) || DEFAULT_BOMBS, first, deps);
}

function cut(state: RoomState, game: RouletteGameData, actorId: string, action: GameAction): boolean {
  if (game.phase !== 'playing') return false;
  const players = state.players;
  const freeForAll = players.length <= 1 || !game.turnPlayerId;
  if (!freeForAll && actorId !== game.turnPlayerId) return false;
  const wire = game.wires.find((w) => w.id === action.wireId);
  if (!wire || wire.cut) return false;

  const actorName = players.find((p) => p.id === actorId)?.name ?? UNKNOWN_CUTTER;
  wire.cut = true;
  wire.cutById = actorId;
  wire.cutByName = actorName;
  game.actionSeq = (Number(game.actionSeq) || 0) + 1;
  game.lastActorName = actorName;
  game.lastWireLabel = wire.label;

  const next = nextPlayer(players, actorId);
  if (wire.isBomb) {
    game.phase = 'exploded';
    game.lastEventType = 'boom';
    game.loserId = actorId;
    game.loserName = actorName;
  } else if (!game.wires.some((w) => !w.cut && !w.isBomb)) {
    // Only bombs are left: the next player loses without cutting, credited
    // with every bomb, whose labels the record then names.
    const loserId = next?.id ?? actorId;
    const loserName = next?.name ?? actorName;
    const bombLabels: string[] = [];
    for (const w of game.wires) {
      if (w.cut) continue;
      w.cut = true;
      w.cutById = loserId;
      w.cutByName = loserName;
      bombLabels.push(w.label);
    }
    game.phase = 'exploded';
    game.lastEventType = 'boom';
    game.loserId = loserId;
    game.loserName = loserName;
    game.lastActorName = loserName;
    game.lastWireLabel = bombLabels.join('、');
  } else {
    game.lastEventType = 'safe';
    game.turnPlayerId = next?.id ?? actorId;
  }
  return true;
}

export const rouletteReducer: Reducer = (state, actorId, action, commit, given) => {
  const deps = rulesDeps(given);
  if (!isRouletteRecord(state.gameData)) {
    state.gameData = { ...initRouletteGame(state.players, {}, deps.random) };
  } else {
    const current = state.gameData as unknown as RouletteGameData;
    if (state.players.length > 0 && !state.players.some((p) => p.id === current.turnPlayerId)) {
      current.turnPlayerId = state.players[0].id;
    }
  }
  const game = state.gameData as unknown as RouletteGameData;
  let next: RouletteGameData | null = null;
  switch (action.type) {
    case 'ROULETTE_CONFIG':
      next = configure(state, game, actorId, action, deps);
      break;
    case 'ROULETTE_NEW_ROUND':
      next = newRound(state, game, actorId, deps);
      break;
    case 'ROULETTE_CUT_WIRE':
      if (cut(state, game, actorId, action)) commit();
      return;
    default:
      return;
  }
  if (next) {
    state.gameData = { ...next };
    commit();
  }
};
