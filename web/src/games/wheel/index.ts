import type { GameDefinition } from '../game-definition';
import { introOptions } from '../lobby-options';
import { wheelReducer } from './rules';
import { initWheelGame } from './state';
import { wheelGameView } from './view';
import { wheelTrackers } from './view-state';

export const wheel: GameDefinition = {
  type: 'wheel',
  name: '惩罚大转盘',
  pickLabel: '🎡 惩罚大转盘（自定义喝法）多人',
  playerLimit: 20,
  initialData: () => ({ ...initWheelGame() }),
  reducer: wheelReducer,
  view: wheelGameView,
  roundInPlay: () => false,
  lobbyOptions: introOptions('多人酒桌助兴转盘，支持随时新增、修改、删除自定义喝法，最多支持 20 人同屏同步转动揭晓。'),
  trackers: wheelTrackers,
};
