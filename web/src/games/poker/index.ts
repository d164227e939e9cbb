import { phaseOf, type GameDefinition } from '../game-definition';
import { pokerLobbyOptions } from './lobby-options';
import { pokerReducer } from './rules';
import { initPokerGame } from './state';
import { pokerGameView } from './view';
import { cardTrackers } from './view-state';

export const poker: GameDefinition = {
  type: 'poker',
  name: '扑克牌',
  pickLabel: '🃏 扑克牌（炸金花/21点/抽乌龟）双人',
  playerLimit: 2,
  initialData: (_players, s) => ({ ...initPokerGame({ subMode: s.pokerSubMode, special235: s.pokerSpecial235 }) }),
  reducer: pokerReducer,
  view: pokerGameView,
  roundInPlay: (data) => phaseOf(data) === 'playing',
  lobbyOptions: pokerLobbyOptions,
  trackers: cardTrackers,
};
