// The markup of one playing card: face down, the turtle, or an ordinary card.
import { escapeHtml } from '../shell/escape';
import { TURTLE_RANK, type Card } from './cards';

export interface CardOptions {
  hidden?: boolean;
  /** "xs", "sm", "md", "lg" or the dream table's "dj-xl". */
  size?: string;
  /** Drawable: the card carries `data-draw-idx` and its back says "抽". */
  selectable?: boolean;
  cardIdx?: number;
}

function corner(pos: 'top-left' | 'bottom-right', inner: string): string {
  return `<div class="card-corner ${pos}">${inner}</div>`;
}

export function renderCard(card: Card | null | undefined, opts: CardOptions = {}): string {
  const { hidden = false, size = 'lg', selectable = false, cardIdx = -1 } = opts;
  const base = `poker-card poker-${escapeHtml(size)}${selectable ? ' is-selectable' : ''}`;
  const drawAttr = selectable ? ` data-draw-idx="${escapeHtml(cardIdx)}"` : '';

  if (hidden || !card) {
    return (
      `<div class="${base} poker-back"${drawAttr}>` +
      `<div class="poker-back-pattern">${selectable ? '抽' : ''}</div></div>`
    );
  }
  if (card.rank === TURTLE_RANK || card.color === 'turtle') {
    const rank = '<span class="card-rank">龟</span>';
    return (
      `<div class="${base} poker-turtle"${drawAttr}>` +
      corner('top-left', rank) +
      '<div class="card-center-suit">🐢</div>' +
      corner('bottom-right', rank) +
      '</div>'
    );
  }
  const colour = card.color === 'red' ? 'suit-red' : 'suit-black';
  const symbol = escapeHtml(card.symbol);
  const parts = `<span class="card-rank">${escapeHtml(card.label)}</span><span class="card-suit-sm">${symbol}</span>`;
  return (
    `<div class="${base} ${colour}"${drawAttr}>` +
    corner('top-left', parts) +
    `<div class="card-center-suit">${symbol}</div>` +
    corner('bottom-right', parts) +
    '</div>'
  );
}
