import type { GameDefinition } from '../game-definition';
import { introOptions } from '../lobby-options';
import { rouletteReducer } from './rules';
import { initRouletteGame } from './state';
import { RouletteView } from './view';
import { rouletteTrackers } from './view-state';

export const roulette: GameDefinition = {
  type: 'roulette',
  name: '俄罗斯轮盘',
  pickLabel: '✂️ 俄罗斯转盘（拆弹剪线版）多人',
  playerLimit: 20,
  initialData: (players) => ({ ...initRouletteGame(players) }),
  reducer: rouletteReducer,
  view: RouletteView,
  roundInPlay: () => false,
  lobbyOptions: introOptions('多人排雷剪引线，轮流剪断彩色引线，剪中暗藏引爆线即刻轰鸣喝罚，最多支持 20 人同桌。'),
  trackers: rouletteTrackers,
};
