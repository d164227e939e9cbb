// The markup of one playing card in the dream table's size. Cards come from the
// host's record, so every field is escaped like any other device's text.
import { escapeHtml } from '../../shell/escape';
import type { Card } from '../cards';

export function renderDreamCard(card: Card | null | undefined, hidden = false): string {
  const size = 'poker-card poker-dj-xl';
  if (hidden || !card) return `<div class="${size} poker-back"><div class="poker-back-pattern"></div></div>`;
  const suit = card.color === 'red' ? 'suit-red' : 'suit-black';
  const corner = (where: string) =>
    `<div class="card-corner ${where}"><span class="card-rank">${escapeHtml(card.label)}</span>` +
    `<span class="card-suit-sm">${escapeHtml(card.symbol)}</span></div>`;
  return (
    `<div class="${size} ${suit}">${corner('top-left')}` +
    `<div class="card-center-suit">${escapeHtml(card.symbol)}</div>${corner('bottom-right')}</div>`
  );
}
