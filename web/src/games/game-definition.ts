import type { Reducer } from '../room/reducer';
import type { GameData, GameType, RoomPlayer } from '../room/types';
import type { LobbySettings } from '../session/lobby-settings';
import type { GameView } from './game-view';
import type { LobbyOptions } from './lobby-options';

/** Everything the page knows of one game, in one record. */
export interface GameDefinition {
  readonly type: GameType;
  /** The name in the room's top bar. */
  readonly name: string;
  /** The label in the lobby's game picker and the more-games modal. */
  readonly pickLabel: string;
  /** Players the room admits while this game runs, the host included. */
  readonly playerLimit: number;
  /** The first record, from the host's create-room settings of the moment. */
  initialData(players: readonly RoomPlayer[], settings: LobbySettings): GameData;
  readonly reducer: Reducer;
  readonly view: GameView;
  /** A round is under way: the tabs may not change the game. */
  roundInPlay(gameData: GameData | null): boolean;
  readonly lobbyOptions: LobbyOptions;
  /**
   * The device's last-seen values: `lobby` sets back those the lobby resets,
   * `record` all of them, for a newly installed game record.
   */
  readonly trackers: { lobby(): void; record(): void };
  /** Stops what runs across draws (a countdown, a sound) when the game is no longer drawn. */
  halt?(): void;
}

export function phaseOf(gameData: GameData | null): string {
  const phase = gameData?.phase;
  return typeof phase === 'string' ? phase : '';
}
