// gameType -> the reducer of that game's rules. Each game adds its entry here.
import type { Reducer } from '../room/reducer';
import { isGameType, type GameType } from '../room/types';
import { bombReducer } from './bomb/rules';
import { diceReducer } from './dice/rules';
import { wheelReducer } from './wheel/rules';
import { pokerReducer } from './poker/rules';
import { dreamReducer } from './dream_jinhua/rules';
import { rouletteReducer } from './roulette/rules';

export const gameReducers: Partial<Record<GameType, Reducer>> = {
  dice: diceReducer,
  bomb: bombReducer,
  wheel: wheelReducer,
  poker: pokerReducer,
  dream_jinhua: dreamReducer,
  roulette: rouletteReducer,
};

/** The reducer for a room's game; `dice` stands for any other value. */
export function reducerFor(gameType: string): Reducer | undefined {
  return gameReducers[isGameType(gameType) ? gameType : 'dice'];
}
