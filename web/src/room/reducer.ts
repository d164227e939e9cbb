import type { GameAction, RoomState } from './types';

/** Sends the host's state to every device and redraws the host's page. */
export type Commit = () => void;

/**
 * A game's rules: changes `state.gameData` in place and calls `commit` once
 * when something changed. A refused action changes nothing and throws nothing.
 */
export type Reducer = (state: RoomState, actorId: string, action: GameAction, commit: Commit) => void;
