// gameType -> the view that draws that game. Each game adds its entry here.
import { isGameType, type GameType } from '../room/types';
import { escapeHtml } from '../shell/escape';
import type { ViewContext } from '../shell/view-context';
import { bombGameView } from './bomb/view';
import { diceGameView } from './dice/view';
import { wheelGameView } from './wheel/view';
import { pokerGameView } from './poker/view';
import { DreamView } from './dream_jinhua/view';
import { RouletteView } from './roulette/view';

/**
 * A game's view. The dice entry's bind runs the countdown and then binds; while a
 * guest has no record yet (`st.gameData` null) it works from `initDiceGame` of
 * this device's `lobbySettings`.
 */
export interface GameView {
  /** Markup of the view; may start one-shot effects keyed to the record's counters. */
  render(ctx: ViewContext): string;
  /** Attaches handlers to the elements that render made. */
  bind(ctx: ViewContext): void;
}

export const gameViews: Partial<Record<GameType, GameView>> = {
  dice: diceGameView,
  bomb: bombGameView,
  wheel: wheelGameView,
  poker: pokerGameView,
  dream_jinhua: DreamView,
  roulette: RouletteView,
};

/** Drawn for a game whose view has not been added. */
export const placeholderView: GameView = {
  render: (ctx) =>
    `<div class="game-view-pending" data-game="${escapeHtml(ctx.st.gameType)}">` +
    ctx.st.players.map((p) => `<div class="player-name">${escapeHtml(p.name)}</div>`).join('') +
    '</div>',
  bind: () => {},
};

/** The view for a room's game; `dice` stands for any other value. */
export function viewFor(gameType: string): GameView {
  const key: GameType = isGameType(gameType) ? gameType : 'dice';
  return gameViews[key] ?? placeholderView;
}
