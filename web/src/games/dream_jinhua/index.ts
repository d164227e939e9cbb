import type { GameDefinition } from '../game-definition';
import { introOptions } from '../lobby-options';
import { dreamReducer } from './rules';
import { initDreamGame } from './state';
import { DreamView } from './view';
import { dreamTrackers } from './view-state';

export const dreamJinhua: GameDefinition = {
  type: 'dream_jinhua',
  name: '梦幻金花',
  pickLabel: '✨ 梦幻炸金花（地方特色）多人',
  playerLimit: 20,
  initialData: (players) => ({ ...initDreamGame(players) }),
  reducer: dreamReducer,
  view: DreamView,
  roundInPlay: () => false,
  lobbyOptions: introOptions('多人酒桌特色玩法，每人 1 张底牌 + 1 张公共牌 + 脑补第 3 张凑炸金花，最多支持 20 人同桌。'),
  trackers: dreamTrackers,
};
