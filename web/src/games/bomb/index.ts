import { phaseOf, type GameDefinition } from '../game-definition';
import { bombLobbyOptions } from './lobby-options';
import { bombReducer } from './rules';
import { initBombGame } from './state';
import { bombGameView } from './view';
import { bombTrackers } from './view-state';

export const bomb: GameDefinition = {
  type: 'bomb',
  name: '数字炸弹',
  pickLabel: '💣 数字炸弹（猜数缩范围）双人',
  playerLimit: 2,
  initialData: (_players, s) => ({ ...initBombGame({ maxRange: s.bombMaxRange }) }),
  reducer: bombReducer,
  view: bombGameView,
  roundInPlay: (data) => phaseOf(data) === 'playing',
  lobbyOptions: bombLobbyOptions,
  trackers: bombTrackers,
};
