import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { loadWheelPresets, normalizeWheelItem, WHEEL_PRESETS_KEY } from '../../../web/src/games/wheel/presets';

let store: Map<string, string>;
beforeEach(() => {
  store = new Map();
  vi.stubGlobal('localStorage', {
    getItem: (k: string) => store.get(k) ?? null,
    setItem: (k: string, v: string) => void store.set(k, v),
  });
});
afterEach(() => vi.unstubAllGlobals());

describe('normalizeWheelItem', () => {
  test.each([
    ['icon taken from the text', { text: '🔥干杯' }, 0, '干杯', '🔥'],
    ['earliest icon of the list wins', { text: '干杯🔥🍺' }, 0, '干杯🔥', '🍺'],
    ['spaces become a placeholder', { text: '   ' }, 2, '惩罚3', '🍷'],
    ['own icon keeps the text cut to 6', { text: '一二三四五六七八', icon: '🍺' }, 0, '一二三四五六', '🍺'],
    ['a bare value', 'x', 1, '惩罚2', '🍻'],
  ])('%s', (_case, item, index, text, icon) => {
    expect(normalizeWheelItem(item, index)).toMatchObject({ text, icon });
  });

  test('colour by index when missing', () => {
    expect(normalizeWheelItem({ text: '   ' }, 2).color).toBe('#10b981');
  });
});

describe('loadWheelPresets', () => {
  const items = [{ text: '喝', icon: '🍺' }, { text: '唱', icon: '🎤' }];
  test.each([
    ['nothing stored', {}, 'preset_classic', 4, false],
    ['not valid JSON', { [WHEEL_PRESETS_KEY]: '{' }, 'preset_classic', 4, false],
    ['current document', { [WHEEL_PRESETS_KEY]: JSON.stringify({ activePresetId: 'mine', presets: [{ id: 'mine', name: 'M', items }] }) }, 'mine', 1, false],
    ['old format carried over', { mw_wheel_presets_v1: JSON.stringify({ presets: [{ id: 'b', builtin: true, items }, { id: 'x', items }, { id: 'y', items }] }) }, 'preset_classic', 6, true],
    ['old item list of one', { mw_wheel_items_v2: JSON.stringify([{ text: 'a' }]) }, 'preset_classic', 4, false],
  ])('%s', (_case, stored: Record<string, string>, active, count, written) => {
    for (const [k, v] of Object.entries(stored)) store.set(k, v);
    const before = store.get(WHEEL_PRESETS_KEY);
    const result = loadWheelPresets();
    expect(result.activePresetId).toBe(active);
    expect(result.presets).toHaveLength(count);
    expect(store.get(WHEEL_PRESETS_KEY) !== before).toBe(written);
  });
});
