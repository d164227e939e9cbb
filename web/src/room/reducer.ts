import type { GameAction, RoomState } from './types';

/** Sends the host's state to every device and redraws the host's page. */
export type Commit = () => void;

type TimerHandle = ReturnType<typeof setTimeout>;

/**
 * What every game's rules take from outside: random numbers, the clock,
 * timers and whether their room is still the page's. Tests fix them.
 */
export interface RulesDeps {
  random: () => number;
  now: () => number;
  setTimer: (run: () => void, ms: number) => TimerHandle;
  clearTimer: (handle: TimerHandle) => void;
  /** Whether the host is still in the room whose state this is. */
  isLive: (state: RoomState) => boolean;
}

export const defaultRulesDeps: RulesDeps = {
  random: Math.random,
  now: Date.now,
  setTimer: (run, ms) => setTimeout(run, ms),
  clearTimer: (handle) => clearTimeout(handle),
  isLive: () => true,
};

/** The given dependencies over the defaults. */
export function rulesDeps(given: Partial<RulesDeps> = {}): RulesDeps {
  return { ...defaultRulesDeps, ...given };
}

/**
 * A game's rules: changes `state.gameData` in place and calls `commit` once
 * when something changed. A refused action changes nothing and throws nothing.
 */
export type Reducer = (
  state: RoomState,
  actorId: string,
  action: GameAction,
  commit: Commit,
  deps?: Partial<RulesDeps>,
) => void;
