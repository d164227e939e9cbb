// The host's action dispatcher: every action of every player arrives here.
// It handles the game switch itself and hands the rest to the current game's rules.
import { initialGameData } from '../games/initial-data';
import { reducerFor } from '../games/reducers';
import { forgetGameRecord } from '../shell/record-watch';
import type { RoomClient } from './room-client';
import { isGameType, type GameAction, type RoomState } from './types';

/** The id of the room's host: the player whose isHost is set. */
export function hostIdOf(state: RoomState): string | null {
  return state.players.find((p) => p.isHost)?.id ?? null;
}

export function dispatchHostAction(room: RoomClient, actorId: string, action: GameAction): void {
  const state = room.state;
  if (action.type === 'SWITCH_GAME') {
    if (actorId !== hostIdOf(state) || state.locked || !isGameType(action.gameType)) return;
    state.gameType = action.gameType;
    state.gameData = initialGameData(action.gameType, state.players);
    forgetGameRecord();
    room.broadcastState();
    return;
  }
  const reducer = reducerFor(state.gameType);
  if (!reducer) return;
  try {
    reducer(state, actorId, action, () => room.broadcastState());
  } catch (err) {
    console.error('action dropped', action.type, err);
  }
}
