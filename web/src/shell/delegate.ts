// Delegated listeners, as TodoMVC's $delegate: one listener per event type on a
// container that is never replaced, routing each event to the handlers whose
// selector matches an element on its way up. Handlers outlive every redraw of
// what the container holds.

export interface Delegated<C> {
  /** The event type: "click", "pointerdown", "input", ... */
  on: string;
  /** Which elements the handler is for. */
  match: string;
  run(ctx: C, el: HTMLElement, ev: Event): void;
}

export interface DelegateTarget<C> {
  handlers: readonly Delegated<C>[];
  ctx: C;
}

/** Every element from the event's target up to (not including) `root`; only the target for an event that does not bubble. */
function pathOf(root: HTMLElement, ev: Event): HTMLElement[] {
  const path: HTMLElement[] = [];
  for (let el = ev.target instanceof Element ? ev.target : null; el && el !== root; el = el.parentElement) {
    if (el instanceof HTMLElement) path.push(el);
    if (!ev.bubbles) break;
  }
  return path;
}

/** A disabled control takes no input, as it would take none of its own listeners' either. */
const DISABLED = 'button:disabled, input:disabled, select:disabled, textarea:disabled';

function route<C>(root: HTMLElement, ev: Event, target: DelegateTarget<C> | null): void {
  if (!target) return;
  const handlers = target.handlers.filter((h) => h.on === ev.type);
  if (handlers.length === 0) return;
  // The whole way up is taken before any handler runs: one that redraws leaves
  // the others the elements the event started on, as bubbling does.
  const path = pathOf(root, ev);
  if (path.some((el) => el.matches(DISABLED))) return;
  for (const el of path) {
    for (const h of handlers) if (el.matches(h.match)) h.run(target.ctx, el, ev);
    if (ev.cancelBubble) return;
  }
}

/**
 * Listens on `root` for every event type that `handlerSets` name; `current`
 * gives the handlers and context of what is drawn at the moment of the event.
 * Types that do not bubble (pointerleave) are caught on their way down.
 */
export function delegate<C>(
  root: HTMLElement,
  handlerSets: ReadonlyArray<readonly Delegated<C>[]>,
  current: () => DelegateTarget<C> | null,
): void {
  const types = new Set(handlerSets.flatMap((set) => set.map((h) => h.on)));
  for (const type of types) {
    const capture = type === 'pointerleave' || type === 'pointerenter' || type === 'focus' || type === 'blur';
    root.addEventListener(type, (ev) => route(root, ev, current()), capture);
  }
}
