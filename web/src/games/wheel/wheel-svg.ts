// The wheel disk as SVG markup: one segment per item, its text written along the
// segment's middle from the rim inwards, the icon innermost, and the hub.
import { cutUnits } from '../../room/player-id';
import { escapeHtml } from '../../shell/escape';
import { asText, isPlainColor, ITEM_TEXT_MAX, WHEEL_COLORS } from './presets';

const C = 180;
const RIM_R = 176;
const SEG_R = 172;
const OUTER_GLYPH_R = SEG_R - 10;
const INNER_FREE_R = 34;
const SPAN = OUTER_GLYPH_R - INNER_FREE_R;
const GLYPH_SHADOW = 'text-shadow: 0 1px 3px rgba(0,0,0,0.75);';

const rad = (deg: number) => (deg * Math.PI) / 180;
const f2 = (n: number) => n.toFixed(2);
const f1 = (n: number) => n.toFixed(1);

function point(r: number, deg: number): [number, number] {
  return [C + r * Math.cos(rad(deg)), C + r * Math.sin(rad(deg))];
}

/** Font size, glyph step and first glyph radius for `glyphs` glyphs in one of `count` segments. */
export function segmentTextLayout(count: number, glyphs: number): { size: number; step: number; first: number } {
  const seg = 360 / count;
  const slots = glyphs + 1;
  const m = SPAN / slots;
  const widthCap = 0.88 * m;
  const r = Math.max(INNER_FREE_R + 6, OUTER_GLYPH_R - (slots - 0.5) * m);
  const chord = 2 * r * Math.sin(rad(seg / 2));
  const chordCap = count <= 3 ? 34 : 0.72 * chord;
  const size = Math.max(12.5, Math.min(32, widthCap, chordCap));
  return { size, step: Math.min(m, 1.12 * size), first: OUTER_GLYPH_R - 0.55 * size };
}

function glyph(text: string, r: number, mid: number, rot: number, size: number, fill: boolean): string {
  const [x, y] = point(r, mid);
  return (
    `<text x="${f2(x)}" y="${f2(y)}"${fill ? ' fill="#ffffff"' : ''} font-size="${f1(size)}"` +
    `${fill ? ' font-weight="900"' : ''} text-anchor="middle" dominant-baseline="middle"` +
    ` transform="rotate(${f2(rot)} ${f2(x)} ${f2(y)})"${fill ? ` style="${GLYPH_SHADOW}"` : ''}>` +
    `${escapeHtml(text)}</text>`
  );
}

function segment(item: unknown, k: number, count: number): string {
  const rec = item && typeof item === 'object' ? (item as Record<string, unknown>) : {};
  const seg = 360 / count;
  const s = k * seg - 90;
  const e = (k + 1) * seg - 90;
  const [x1, y1] = point(SEG_R, s);
  const [x2, y2] = point(SEG_R, e);
  const large = seg > 180 ? 1 : 0;
  // The record comes from another device: anything but a plain colour gets the palette's.
  const given = asText(rec.color);
  const color = isPlainColor(given) ? given : WHEEL_COLORS[k % WHEEL_COLORS.length];
  const path =
    `<path d="M${C},${C} L${f2(x1)},${f2(y1)} A${SEG_R},${SEG_R} 0 ${large} 1 ${f2(x2)},${f2(y2)} Z"` +
    ` fill="${escapeHtml(color)}" stroke="#11131a" stroke-width="2.2"/>`;

  const mid = k * seg + seg / 2 - 90;
  const rot = mid + 90;
  const glyphs = [...cutUnits(asText(rec.text), ITEM_TEXT_MAX)];
  const { size, step, first } = segmentTextLayout(count, glyphs.length);
  const texts = glyphs.map((g, j) => glyph(g, first - j * step, mid, rot, size, true)).join('');
  const iconSize = Math.max(13, Math.min(30, 0.96 * size));
  const icon = glyph(asText(rec.icon) || '🍺', first - glyphs.length * step - 0.08 * size, mid, rot, iconSize, false);
  return `<g>${path}${texts}${icon}</g>`;
}

export function renderWheelSvg(items: readonly unknown[]): string {
  const count = Math.max(2, items.length);
  return (
    `<svg class="wheel-svg" viewBox="0 0 360 360" xmlns="http://www.w3.org/2000/svg">` +
    `<circle cx="${C}" cy="${C}" r="${RIM_R}" fill="#1e2433" stroke="#fbbf24" stroke-width="5"/>` +
    items.map((it, k) => segment(it, k, count)).join('') +
    `<circle cx="${C}" cy="${C}" r="24" fill="#11131a" stroke="#fbbf24" stroke-width="3"/>` +
    `<text x="${C}" y="181" fill="#fbbf24" font-size="14" font-weight="900" text-anchor="middle" dominant-baseline="middle">酒</text>` +
    `</svg>`
  );
}
