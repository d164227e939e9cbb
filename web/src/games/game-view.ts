import type { ViewContext } from './view-context';

/** A game's view: markup from the room state, then the handlers on what it drew. */
export interface GameView {
  /** Markup of the view; may start one-shot effects keyed to the record's counters. */
  render(ctx: ViewContext): string;
  /** Attaches handlers to the elements that render made. */
  bind(ctx: ViewContext): void;
}
