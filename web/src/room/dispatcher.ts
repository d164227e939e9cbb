// The host's action dispatcher: every action of every player arrives here.
// It handles the game switch itself and hands the rest to the current game's rules.
import { initialGameData, reducerFor } from '../games/registry';
import { lobbySettings, page } from '../shell/page-state';
import { forgetGameRecord } from '../shell/record-watch';
import type { Reducer } from './reducer';
import type { RoomClient } from './room-client';
import { hostIdOf, isGameType, type GameAction, type GameData, type GameType, type RoomPlayer } from './types';

/** What the dispatcher needs of the games. */
export interface GameRules {
  /** The reducer of a room's game; none drops the game's actions. */
  reducerFor(gameType: string): Reducer | undefined;
  /** A game's first record, from the host's settings of the moment. */
  initialData(gameType: GameType, players: readonly RoomPlayer[]): GameData;
}

const pageRules: GameRules = {
  reducerFor,
  initialData: (gameType, players) => initialGameData(gameType, players, lobbySettings),
};

export function dispatchHostAction(room: RoomClient, actorId: string, action: GameAction, rules: GameRules = pageRules): void {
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
    reducer(state, actorId, action, () => room.broadcastState(), { isLive: (s) => page.currentRoom?.state === s });
  } catch (err) {
    console.error('action dropped', action.type, err);
  }
}
