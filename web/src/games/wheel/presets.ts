// Wheel palettes, the built-in presets and the preset document kept in the
// host's browser storage (with the carrying-over of two older formats).
import { cutUnits } from '../../room/player-id';

export const WHEEL_ICONS = [
  '🍺', '🍻', '🍷', '🥃', '🍸', '🍹', '🍾',
  '✅', '👉', '👈', '↔️', '🎉', '🔄', '💬',
  '🎤', '💃', '🎲', '🃏', '💣', '🔥', '⚡',
  '👑', '🐢', '🤡', '🙈', '💪', '🎁', '💦',
] as const;

export const WHEEL_COLORS = [
  '#f59e0b', '#ef4444', '#10b981', '#3b82f6', '#8b5cf6', '#ec4899',
  '#eab308', '#06b6d4', '#f97316', '#14b8a6', '#6366f1', '#e11d48',
] as const;

export const WHEEL_PRESETS_KEY = 'mw_wheel_presets_v2';
export const WHEEL_PRESETS_V1_KEY = 'mw_wheel_presets_v1';
export const WHEEL_ITEMS_V2_KEY = 'mw_wheel_items_v2';

export interface WheelItem {
  id: string;
  text: string;
  icon: string;
  color: string;
}

export interface WheelPreset {
  id: string;
  name: string;
  builtin: boolean;
  items: WheelItem[];
}

export interface WheelPresetStore {
  activePresetId: string;
  presets: WheelPreset[];
}

type Row = [string, string, string, string];
const BUILTIN_ROWS: ReadonlyArray<{ id: string; name: string; items: Row[] }> = [
  {
    id: 'preset_classic',
    name: '经典Mirthwick局',
    items: [
      ['c1', '喝半杯', '🍺', '#f59e0b'], ['c2', '喝一整杯', '🍻', '#ef4444'],
      ['c3', '免喝安全', '✅', '#10b981'], ['c4', '指定一人喝', '👉', '#3b82f6'],
      ['c5', '左右各半杯', '↔️', '#8b5cf6'], ['c6', '真心话/半杯', '💬', '#ec4899'],
      ['c7', '全桌陪一杯', '🎉', '#eab308'], ['c8', '再来一次', '🔄', '#06b6d4'],
    ],
  },
  {
    id: 'preset_mild',
    name: '温和聚会局',
    items: [
      ['m1', '抿一小口', '🍹', '#10b981'], ['m2', '喝半杯', '🍺', '#f59e0b'],
      ['m3', '免喝安全', '✅', '#3b82f6'], ['m4', '喝杯白水', '💦', '#06b6d4'],
      ['m5', '下家喝半杯', '👉', '#8b5cf6'], ['m6', '上家喝半杯', '👈', '#f97316'],
      ['m7', '唱一句歌', '🎤', '#ec4899'], ['m8', '夸赞右侧人', '💬', '#14b8a6'],
    ],
  },
  {
    id: 'preset_hardcore',
    name: '烈酒狂欢局',
    items: [
      ['h1', '干一整杯', '🥃', '#ef4444'], ['h2', '双倍满杯', '🔥', '#f97316'],
      ['h3', '指定两人喝', '👉', '#3b82f6'], ['h4', '全桌陪一杯', '🎉', '#eab308'],
      ['h5', '交杯酒一杯', '🍾', '#ec4899'], ['h6', '连干两杯', '⚡', '#e11d48'],
      ['h7', '左邻右舍喝', '↔️', '#8b5cf6'], ['h8', '免喝金牌', '👑', '#10b981'],
    ],
  },
  {
    id: 'preset_truth',
    name: '真心话大冒险',
    items: [
      ['t1', '真心话一题', '💬', '#3b82f6'], ['t2', '大冒险一次', '⚡', '#ef4444'],
      ['t3', '真心话/半杯', '🍺', '#f59e0b'], ['t4', '大冒险/满杯', '🔥', '#8b5cf6'],
      ['t5', '指定一人答', '👉', '#ec4899'], ['t6', '自爆小秘密', '🙈', '#f97316'],
      ['t7', '才艺表演秀', '💃', '#06b6d4'], ['t8', '安全过关', '✅', '#10b981'],
    ],
  },
];

/** The four built-in presets as shipped; the editor's reset reads them. */
export const BUILTIN_WHEEL_PRESETS: readonly WheelPreset[] = BUILTIN_ROWS.map((p) => ({
  id: p.id,
  name: p.name,
  builtin: true,
  items: p.items.map(([id, text, icon, color]) => ({ id, text, icon, color })),
}));

export const ITEM_TEXT_MAX = 6;
export const PRESET_NAME_MAX = 10;
export const ITEMS_MAX = 12;

const BUILTIN_NAMES: ReadonlySet<string> = new Set(BUILTIN_ROWS.map((p) => p.name));

/**
 * Cuts a preset name to its limit. The built-in names are kept whole: the first
 * one is longer than the limit, and cutting it would rename it on every save.
 */
export function cutPresetName(name: string): string {
  return BUILTIN_NAMES.has(name) ? name : cutUnits(name, PRESET_NAME_MAX);
}

/** A stored or sent value read as text: strings as they are, finite numbers written out, anything else none. */
export function asText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// Stored colours end up in the disk's markup on every device: only plain colour
// notations pass (hex, a colour name, or rgb()/hsl() with numbers), never url() or the like.
const COLOR_PATTERN = /^(#[0-9a-f]{3,8}|[a-z]{3,20}|(rgb|rgba|hsl|hsla)\([0-9.,%\s/]+\))$/i;

export function isPlainColor(value: string): boolean {
  return COLOR_PATTERN.test(value);
}

export function normalizeWheelItem(item: unknown, index: number, now: () => number = Date.now): WheelItem {
  const rec = isObject(item) ? item : {};
  let text = asText(rec.text).trim();
  const icon = asText(rec.icon).trim();
  const id = asText(rec.id) || 'w_' + index + '_' + now();
  const storedColor = asText(rec.color).trim();
  const color = isPlainColor(storedColor) ? storedColor : WHEEL_COLORS[index % WHEEL_COLORS.length];
  const fallback = '惩罚' + (index + 1);
  if (icon) return { id, text: cutUnits(text, ITEM_TEXT_MAX) || fallback, icon, color };
  const found = WHEEL_ICONS.find((ic) => text.includes(ic)) ?? WHEEL_ICONS[index % WHEEL_ICONS.length];
  const at = text.indexOf(found);
  if (at >= 0) text = text.slice(0, at) + text.slice(at + found.length);
  return { id, text: cutUnits(text.trim(), ITEM_TEXT_MAX) || fallback, icon: found, color };
}

export function defaultWheelPresetStore(): WheelPresetStore {
  return {
    activePresetId: 'preset_classic',
    presets: BUILTIN_WHEEL_PRESETS.map((p) => ({
      id: p.id,
      name: p.name,
      builtin: true,
      items: p.items.map((it, i) => normalizeWheelItem(it, i)),
    })),
  };
}

function usableItems(value: unknown): value is unknown[] {
  return Array.isArray(value) && value.length >= 2;
}

function normalizeItems(items: unknown[], now: () => number): WheelItem[] {
  return items.slice(0, ITEMS_MAX).map((it, i) => normalizeWheelItem(it, i, now));
}

/** The document as written: keys in their fixed order, nothing else carried along. */
function storedForm(store: WheelPresetStore): WheelPresetStore {
  return {
    activePresetId: store.activePresetId,
    presets: store.presets.map((p) => ({
      id: p.id,
      name: p.name,
      builtin: p.builtin,
      items: p.items.map((it) => ({ id: it.id, text: it.text, icon: it.icon, color: it.color })),
    })),
  };
}

export function saveWheelPresets(store: WheelPresetStore): void {
  try {
    localStorage.setItem(WHEEL_PRESETS_KEY, JSON.stringify(storedForm(store)));
  } catch {
    // storage unavailable: the presets last until the next load
  }
}

export function loadWheelPresets(now: () => number = Date.now): WheelPresetStore {
  try {
    const current = localStorage.getItem(WHEEL_PRESETS_KEY);
    if (current !== null) {
      const doc: unknown = JSON.parse(current);
      if (isObject(doc) && Array.isArray(doc.presets) && doc.presets.length > 0) {
        const kept = doc.presets.filter((p): p is Record<string, unknown> => isObject(p) && usableItems(p.items));
        const presets = kept.map((p, o): WheelPreset => {
          const fallback = '方案' + (o + 1);
          const name = cutPresetName((asText(p.name) || fallback).trim()) || fallback;
          return {
            id: asText(p.id) || 'preset_' + o + '_' + now(),
            name,
            builtin: !!p.builtin,
            items: normalizeItems(p.items as unknown[], now),
          };
        });
        if (presets.length > 0) {
          const stored = asText(doc.activePresetId);
          const active = presets.some((p) => p.id === stored) ? stored : presets[0].id;
          return { activePresetId: active, presets };
        }
      }
    }
    const v1 = localStorage.getItem(WHEEL_PRESETS_V1_KEY);
    if (v1 !== null) {
      const doc: unknown = JSON.parse(v1);
      const store = defaultWheelPresetStore();
      if (isObject(doc) && Array.isArray(doc.presets)) {
        const kept = doc.presets.filter(
          (p): p is Record<string, unknown> => isObject(p) && !p.builtin && usableItems(p.items),
        );
        kept.forEach((p, x) => {
          store.presets.push({
            id: asText(p.id) || 'custom_' + x + '_' + now(),
            name: cutPresetName((asText(p.name) || '自定义方案' + (x + 1)).trim()),
            builtin: false,
            items: normalizeItems(p.items as unknown[], now),
          });
        });
      }
      saveWheelPresets(store);
      return store;
    }
    const oldItems = localStorage.getItem(WHEEL_ITEMS_V2_KEY);
    if (oldItems !== null) {
      const list: unknown = JSON.parse(oldItems);
      if (usableItems(list)) {
        const store = defaultWheelPresetStore();
        store.presets[0].items = normalizeItems(list, now);
        saveWheelPresets(store);
        return store;
      }
    }
    return defaultWheelPresetStore();
  } catch {
    return defaultWheelPresetStore();
  }
}
