import type { Delegated } from '../shell/delegate';
import type { ViewContext } from './view-context';

/** A handler of a game view, bound once on the page's container; `ctx` is that of the drawing on screen. */
export type ViewHandler = Delegated<ViewContext>;

/** A game's view: markup from the room state, and handlers that outlive its redraws. */
export interface GameView {
  /** Markup of the view; may start one-shot effects keyed to the record's counters. */
  render(ctx: ViewContext): string;
  /** After the markup is in place: what needs the drawn elements (a countdown, the disk's motion). */
  drawn?(ctx: ViewContext): void;
  /** Delegated handlers; each checks at the event what the drawing allows. */
  handlers: readonly ViewHandler[];
}

/** A click handler on elements matching `match`. */
export function onClick(match: string, run: (ctx: ViewContext, el: HTMLElement, ev: Event) => void): ViewHandler {
  return { on: 'click', match, run };
}
