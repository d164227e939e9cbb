// A redraw replaces every element, the field being typed into as well. The
// focused field is noted before and the same field of the new drawing (same
// id, or same place and kind) takes the focus, the caret and the typed text back.

interface FocusSpot {
  id: string;
  /** Child positions from the container down to the field. */
  path: number[];
  tag: string;
  type: string;
  value: string;
  start: number | null;
  end: number | null;
}

const TEXT_TYPES = new Set(['text', 'search', 'url', 'tel', 'email', 'password']);

type Field = HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement;

function isField(el: Element | null): el is Field {
  return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement;
}

function typeOf(el: Field): string {
  return el instanceof HTMLInputElement ? el.type : el.tagName.toLowerCase();
}

function holdsText(el: Field): el is HTMLInputElement | HTMLTextAreaElement {
  return el instanceof HTMLTextAreaElement || (el instanceof HTMLInputElement && TEXT_TYPES.has(el.type));
}

function pathOf(root: Element, el: Element): number[] | null {
  const path: number[] = [];
  for (let node: Element | null = el; node !== root; node = node.parentElement) {
    if (!node?.parentElement) return null;
    path.unshift(Array.prototype.indexOf.call(node.parentElement.children, node));
  }
  return path;
}

function noteFocus(root: Element): FocusSpot | null {
  const el = document.activeElement;
  if (!isField(el) || !root.contains(el)) return null;
  const path = pathOf(root, el);
  if (!path) return null;
  const text = holdsText(el);
  return {
    id: el.id,
    path,
    tag: el.tagName,
    type: typeOf(el),
    value: text ? el.value : '',
    start: text ? el.selectionStart : null,
    end: text ? el.selectionEnd : null,
  };
}

function findAgain(root: Element, spot: FocusSpot): Field | null {
  if (spot.id) {
    const el = document.getElementById(spot.id);
    return isField(el) && root.contains(el) ? el : null;
  }
  let node: Element | undefined = root;
  for (const i of spot.path) node = node?.children[i];
  return isField(node ?? null) && node!.tagName === spot.tag ? (node as Field) : null;
}

function restoreFocus(root: Element, spot: FocusSpot): void {
  const el = findAgain(root, spot);
  if (!el || typeOf(el) !== spot.type) return;
  if (holdsText(el)) el.value = spot.value;
  el.focus({ preventScroll: true });
  if (holdsText(el) && spot.start !== null) el.setSelectionRange(spot.start, spot.end ?? spot.start);
}

/** Runs `redraw` on `root`'s content and gives the focused field's place back to its successor. */
export function keepFocus(root: Element, redraw: () => void): void {
  const spot = noteFocus(root);
  redraw();
  if (spot) restoreFocus(root, spot);
}
