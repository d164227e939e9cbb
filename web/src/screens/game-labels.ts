// Game names as the lobby picker, the top bar and the more-games modal show them.
import type { GameType } from '../room/types';

/** The lobby picker's and the more-games modal's order and labels. */
export const GAME_PICKS: ReadonlyArray<{ gameType: GameType; label: string }> = [
  { gameType: 'dice', label: '🎲 掷骰子（比大小/炸金花/吹牛）双人' },
  { gameType: 'bomb', label: '💣 数字炸弹（猜数缩范围）双人' },
  { gameType: 'poker', label: '🃏 扑克牌（炸金花/21点/抽乌龟）双人' },
  { gameType: 'wheel', label: '🎡 惩罚大转盘（自定义喝法）多人' },
  { gameType: 'roulette', label: '✂️ 俄罗斯转盘（拆弹剪线版）多人' },
  { gameType: 'dream_jinhua', label: '✨ 梦幻炸金花（地方特色）多人' },
];

const TOPBAR_NAMES: Record<string, string> = {
  dice: '掷骰子',
  bomb: '数字炸弹',
  poker: '扑克牌',
  dream_jinhua: '梦幻金花',
  wheel: '惩罚大转盘',
  roulette: '俄罗斯轮盘',
};

export function topbarGameName(gameType: string): string {
  return TOPBAR_NAMES[gameType] ?? 'Mirthwick';
}

export function pickLabel(gameType: string): string {
  return GAME_PICKS.find((g) => g.gameType === gameType)?.label ?? GAME_PICKS[0].label;
}
