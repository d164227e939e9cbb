import { phaseOf, type GameDefinition } from '../game-definition';
import { diceLobbyOptions } from './lobby-options';
import { diceReducer } from './rules';
import { initDiceGame } from './state';
import { diceGameView } from './view';
import { diceTrackers, stopDiceRoll } from './view-state';

export const dice: GameDefinition = {
  type: 'dice',
  name: '掷骰子',
  pickLabel: '🎲 掷骰子（比大小/炸金花/吹牛）双人',
  playerLimit: 2,
  initialData: (_players, s) => ({ ...initDiceGame({ mode: s.mode, countdownSec: s.countdownSec, wildOne: s.wildOne }) }),
  reducer: diceReducer,
  view: diceGameView,
  roundInPlay: (data) => phaseOf(data) === 'rolling' || phaseOf(data) === 'guessing',
  lobbyOptions: diceLobbyOptions,
  trackers: diceTrackers,
  halt: stopDiceRoll,
};
