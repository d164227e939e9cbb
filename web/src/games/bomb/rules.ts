// The number-bomb rules: the reducer the host runs for every bomb action.
import { rulesDeps, type Reducer, type RulesDeps } from '../../room/reducer';
import type { GameAction, RoomState } from '../../room/types';
import { isHostId } from '../../room/types';
import { guessValue } from './guess-value';
import { bombRangeOf, DEFAULT_BOMB_RANGE, initBombGame, type BombGameData, type BombGuess } from './state';

export const BOMB_HISTORY_LIMIT = 12;
const UNKNOWN_GUESSER = '酒友';

function isBombRecord(data: unknown): boolean {
  return !!data && typeof data === 'object' && 'maxRange' in data;
}

function updateConfig(state: RoomState, game: BombGameData, actorId: string, action: GameAction): boolean {
  if (!isHostId(state, actorId) || state.locked || game.phase === 'playing') return false;
  const range = bombRangeOf(action.maxRange);
  if (range === null) return false;
  game.maxRange = range;
  game.min = 1;
  game.max = range;
  game.bomb = null;
  game.loserId = null;
  game.history = [];
  game.phase = 'idle';
  return true;
}

function start(state: RoomState, game: BombGameData, actorId: string, deps: RulesDeps): boolean {
  if (game.phase === 'playing') return false;
  game.min = 1;
  game.max = game.maxRange;
  // Neither end of the range is ever hidden, so the first guess can always be safe.
  game.bomb = Math.floor(deps.random() * (game.maxRange - 2)) + 2;
  game.phase = 'playing';
  game.loserId = null;
  game.history = [];
  game.round += 1;
  // Games of one record are opened in turn: the host first, then the second player.
  const players = state.players;
  game.turnPlayerId = players.length > 0 ? players[(game.round - 1) % players.length].id : actorId;
  return true;
}

function guess(state: RoomState, game: BombGameData, actorId: string, action: GameAction): boolean {
  if (game.phase !== 'playing') return false;
  if (state.players.length >= 2 && game.turnPlayerId && actorId !== game.turnPlayerId) return false;
  const value = guessValue(action.value);
  if (value === null || value <= game.min || value >= game.max) return false;

  const guesser = state.players.find((p) => p.id === actorId);
  const hit = value === game.bomb;
  const entry: BombGuess = {
    playerId: actorId,
    playerName: guesser ? guesser.name : UNKNOWN_GUESSER,
    isHost: guesser ? guesser.isHost : false,
    value,
    result: hit ? 'boom' : 'safe',
  };
  game.history = [entry, ...(game.history ?? [])].slice(0, BOMB_HISTORY_LIMIT);

  if (hit) {
    game.phase = 'exploded';
    game.loserId = actorId;
    game.turnPlayerId = null;
  } else {
    if (value < (game.bomb as number)) game.min = value;
    else game.max = value;
    const next = state.players.find((p) => p.id !== actorId);
    game.turnPlayerId = next ? next.id : actorId;
  }
  return true;
}

export const bombReducer: Reducer = (state, actorId, action, commit, given) => {
  const deps = rulesDeps(given);
  if (!isBombRecord(state.gameData)) state.gameData = { ...initBombGame({ maxRange: DEFAULT_BOMB_RANGE }) };
  const game = state.gameData as unknown as BombGameData;
  let changed = false;
  switch (action.type) {
    case 'BOMB_UPDATE_CONFIG':
      changed = updateConfig(state, game, actorId, action);
      break;
    case 'BOMB_START':
      changed = start(state, game, actorId, deps);
      break;
    case 'BOMB_GUESS':
      changed = guess(state, game, actorId, action);
      break;
  }
  if (changed) commit();
};
