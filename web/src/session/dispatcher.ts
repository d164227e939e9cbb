// The host's action dispatcher: every action of every player arrives here.
// It handles the game switch itself and hands the rest to the current game's rules.
import type { Reducer, RulesDeps } from '../room/reducer';
import type { RoomClient } from '../room/room-client';
import { hostIdOf, isGameType, type GameAction, type GameData, type GameType, type RoomPlayer } from '../room/types';
import { forgetGameRecord } from './record-watch';

/** What the dispatcher needs of the games. */
export interface GameRules {
  /** The reducer of a room's game; none drops the game's actions. */
  reducerFor(gameType: string): Reducer | undefined;
  /** A game's first record, from the host's settings of the moment. */
  initialData(gameType: GameType, players: readonly RoomPlayer[]): GameData;
  /** Players a room admits while the game runs, the host included. */
  playerLimit(gameType: GameType): number;
}

export function dispatchHostAction(
  room: RoomClient,
  actorId: string,
  action: GameAction,
  rules: GameRules,
  deps: Partial<RulesDeps> = {},
): void {
  const state = room.state;
  if (action.type === 'SWITCH_GAME') {
    if (actorId !== hostIdOf(state) || state.locked || !isGameType(action.gameType)) return;
    state.gameType = action.gameType;
    state.gameData = rules.initialData(action.gameType, state.players);
    forgetGameRecord();
    room.broadcastState();
    return;
  }
  const reducer = rules.reducerFor(state.gameType);
  if (!reducer) return;
  try {
    reducer(state, actorId, action, () => room.broadcastState(), deps);
  } catch (err) {
    console.error('action dropped', action.type, err);
  }
}
