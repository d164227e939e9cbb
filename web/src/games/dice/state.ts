// The dice game record and its first form.

export type DiceMode = 'compare' | 'zhajinhua' | 'bluff';
export type DicePhase = 'idle' | 'rolling' | 'guessing' | 'revealed';

export const DICE_MODES: readonly DiceMode[] = ['compare', 'zhajinhua', 'bluff'];

export interface DiceGameData {
  /** Always "dice"; nothing reads it. */
  gameType: 'dice';
  /** Dice per player, 1..10; 3 whenever the mode is zhajinhua. */
  diceCount: number;
  mode: DiceMode;
  /** Roll countdown in seconds, 3 or 5. */
  countdownSec: number;
  /** In the bluff summary every 1 also counts for faces 2 to 6. */
  wildOne: boolean;
  phase: DicePhase;
  /** The host's clock (ms since the epoch) at which its countdown ends; 0 when no roll runs. */
  rollEndAt: number;
  /** Rolls made in this record; never reset. */
  round: number;
  /** Player id -> that player's faces, for everyone seated at the last roll. */
  rolls: Record<string, number[]>;
  /** Who ended the roll (a name, or the acting id); empty from each roll on. */
  revealedBy: string;
}

/** The fields of the host's create-room settings that a dice game starts from. */
export interface DiceSettings {
  mode?: unknown;
  diceCount?: unknown;
  countdownSec?: unknown;
  wildOne?: unknown;
}

function isDiceMode(value: unknown): value is DiceMode {
  return typeof value === 'string' && (DICE_MODES as readonly string[]).includes(value);
}

/** A fresh record; without settings, the built-in defaults (compare, 5 dice, 3 s, wild ones). */
export function initDiceGame(settings: DiceSettings = {}): DiceGameData {
  const mode: DiceMode = isDiceMode(settings.mode) ? settings.mode : 'compare';
  const givenCount = typeof settings.diceCount === 'number' ? settings.diceCount : 5;
  return {
    gameType: 'dice',
    diceCount: mode === 'zhajinhua' ? 3 : givenCount,
    mode,
    countdownSec: settings.countdownSec === 5 ? 5 : 3,
    wildOne: settings.wildOne === undefined ? true : Boolean(settings.wildOne),
    phase: 'idle',
    rollEndAt: 0,
    round: 0,
    rolls: {},
    revealedBy: '',
  };
}
