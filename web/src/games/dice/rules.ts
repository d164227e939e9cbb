// The dice rules: the reducer the host runs for every dice action, and the
// pure scoring the view uses to show a revealed roll.
import { rulesDeps, type Reducer, type RulesDeps } from '../../room/reducer';
import { isHostId, type GameAction, type RoomPlayer, type RoomState } from '../../room/types';
import { DICE_MODES, initDiceGame, type DiceGameData, type DiceMode } from './state';

export interface DiceHand {
  label: string;
  rank: number;
  subScore: number;
}

export interface DiceBadge {
  badgeText: string;
  isWinner: boolean;
}

export interface BluffCounts {
  rawCounts: Record<number, number>;
  withWild: Record<number, number>;
  totalDice: number;
}

export function rollDice(count: number, random: () => number = Math.random): number[] {
  return Array.from({ length: count }, () => Math.floor(random() * 6) + 1);
}

/** An ace counts above a six everywhere except in the straight 1-2-3. */
function aceValue(face: number): number {
  return face === 1 ? 7 : face;
}

function faceTag(face: number): string {
  return face === 1 ? 'A' : String(face);
}

export function evalDiceHand(faces: unknown): DiceHand {
  if (!Array.isArray(faces) || faces.length !== 3) return { label: '', rank: 0, subScore: 0 };
  const [a, b, c] = [...(faces as number[])].sort((x, y) => x - y);
  const [h1, h2, h3] = [a, b, c].map(aceValue).sort((x, y) => y - x);
  const highCards = h1 * 100 + h2 * 10 + h3;

  if (a === 2 && b === 3 && c === 5) return { label: '235', rank: 6, subScore: 999 };
  if (a === b && b === c) return { label: `豹子${faceTag(a)}`, rank: 5, subScore: h1 };
  const isAceHighStraight = a === 1 && b === 5 && c === 6;
  if (isAceHighStraight || (b === a + 1 && c === b + 1)) {
    return { label: '顺子', rank: 4, subScore: isAceHighStraight ? 100 : c };
  }
  if (a === b || b === c) {
    const pair = a === b ? a : c;
    const odd = a === b ? c : a;
    return { label: `对${faceTag(pair)}`, rank: 3, subScore: aceValue(pair) * 10 + aceValue(odd) };
  }
  if (a === 1) return { label: '单A', rank: 2, subScore: highCards };
  return { label: '不成形', rank: 1, subScore: highCards };
}

export function handScore(hand: DiceHand): number {
  return hand.rank * 10000 + hand.subScore;
}

function hasDice(faces: unknown): faces is number[] {
  return Array.isArray(faces) && faces.length > 0;
}

/** Marks the sole best score; a tie marks nobody. */
function badgesFor(entries: Array<{ id: string; score: number; text: string }>): Record<string, DiceBadge> {
  const best = Math.max(...entries.map((e) => e.score));
  const tie = entries.filter((e) => e.score === best).length > 1;
  const out: Record<string, DiceBadge> = {};
  for (const e of entries) out[e.id] = { badgeText: e.text, isWinner: !tie && e.score === best };
  return out;
}

export function diceResults(game: DiceGameData, players: readonly RoomPlayer[]): Record<string, DiceBadge> {
  if (game.phase !== 'revealed' || game.mode === 'bluff') return {};
  const rolls = game.rolls ?? {};
  if (game.mode === 'zhajinhua') {
    const entries = players
      .filter((p) => Array.isArray(rolls[p.id]) && rolls[p.id].length === 3)
      .map((p) => {
        const hand = evalDiceHand(rolls[p.id]);
        return { id: p.id, score: handScore(hand), text: hand.label };
      });
    return badgesFor(entries);
  }
  const entries = players
    .filter((p) => hasDice(rolls[p.id]))
    .map((p) => {
      const total = rolls[p.id].reduce((sum, f) => sum + f, 0);
      return { id: p.id, score: total, text: `${total}点` };
    });
  return badgesFor(entries);
}

export function countBluffFaces(rolls: Record<string, number[]>, wildOne: boolean): BluffCounts {
  const rawCounts: Record<number, number> = { 1: 0, 2: 0, 3: 0, 4: 0, 5: 0, 6: 0 };
  let totalDice = 0;
  for (const faces of Object.values(rolls ?? {})) {
    if (!Array.isArray(faces)) continue;
    for (const f of faces) {
      totalDice++;
      if (f in rawCounts) rawCounts[f]++;
    }
  }
  const withWild: Record<number, number> = { 1: rawCounts[1] };
  for (let f = 2; f <= 6; f++) withWild[f] = rawCounts[f] + (wildOne ? rawCounts[1] : 0);
  return { rawCounts, withWild, totalDice };
}

function isDiceMode(value: unknown): value is DiceMode {
  return typeof value === 'string' && (DICE_MODES as readonly string[]).includes(value);
}

function clamp(value: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, value));
}

function updateConfig(state: RoomState, game: DiceGameData, actorId: string, action: GameAction): boolean {
  if (!isHostId(state, actorId) || state.locked) return false;
  if (game.phase === 'rolling' || game.phase === 'guessing') return false;
  if (isDiceMode(action.mode)) {
    game.mode = action.mode;
    if (action.mode === 'zhajinhua') game.diceCount = 3;
  }
  if (typeof action.diceCount === 'number' && Number.isFinite(action.diceCount) && game.mode !== 'zhajinhua') {
    game.diceCount = clamp(action.diceCount, 1, 10);
  }
  if (action.countdownSec === 3 || action.countdownSec === 5) game.countdownSec = action.countdownSec;
  if (typeof action.wildOne === 'boolean') game.wildOne = action.wildOne;
  // A settings change clears the table even when nothing else changed.
  game.phase = 'idle';
  game.rolls = {};
  return true;
}

function rollAll(state: RoomState, game: DiceGameData, deps: RulesDeps): boolean {
  if (game.phase === 'rolling' || game.phase === 'guessing') return false;
  const count = game.mode === 'zhajinhua' ? 3 : game.diceCount;
  game.diceCount = count;
  game.round += 1;
  game.phase = 'rolling';
  game.revealedBy = '';
  game.rollEndAt = deps.now() + game.countdownSec * 1000;
  const rolls: Record<string, number[]> = {};
  for (const p of state.players) rolls[p.id] = rollDice(count, deps.random);
  game.rolls = rolls;
  return true;
}

function finishRoll(game: DiceGameData, action: GameAction): boolean {
  if (game.phase !== 'rolling') return false;
  game.rollEndAt = 0;
  if (game.mode === 'bluff') {
    game.phase = 'guessing';
  } else {
    game.phase = 'revealed';
    game.revealedBy = typeof action.playerName === 'string' ? action.playerName : '';
  }
  return true;
}

function revealCups(game: DiceGameData, actorId: string, action: GameAction): boolean {
  if (game.phase !== 'guessing' && game.phase !== 'rolling') return false;
  game.rollEndAt = 0;
  game.phase = 'revealed';
  game.revealedBy = typeof action.playerName === 'string' && action.playerName !== '' ? action.playerName : actorId;
  return true;
}

export const diceReducer: Reducer = (state, actorId, action, commit, given) => {
  const deps = rulesDeps(given);
  if (!state.gameData) state.gameData = { ...initDiceGame() };
  const game = state.gameData as unknown as DiceGameData;
  let changed = false;
  switch (action.type) {
    case 'UPDATE_CONFIG':
      changed = updateConfig(state, game, actorId, action);
      break;
    case 'ROLL_ALL':
      changed = rollAll(state, game, deps);
      break;
    case 'FINISH_ROLL':
      changed = finishRoll(game, action);
      break;
    case 'REVEAL_CUPS':
      changed = revealCups(game, actorId, action);
      break;
  }
  if (changed) commit();
};
