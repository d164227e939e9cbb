import { describe, expect, test, vi } from 'vitest';
import {
  defaultWheelPresetStore,
  loadWheelPresets,
  normalizeWheelItem,
  saveWheelPresets,
  WHEEL_PRESETS_KEY,
} from '../../../web/src/games/wheel/presets';
import { useMemoryStorage } from '../shell/memory-storage';

const store = useMemoryStorage();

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

describe('loadWheelPresets in detail', () => {
  const two = [{ text: '喝', icon: '🍺' }, { text: '唱', icon: '🎤' }];
  const now = () => 42;
  const put = (key: string, value: unknown) => store.set(key, JSON.stringify(value));

  test('25 valid presets load whole; names are trimmed, cut, or filled in; items cut to 12', () => {
    const presets = Array.from({ length: 25 }, (_, i) => ({ id: 'x' + i, name: i === 0 ? '  一二三四五六七八九十十一 ' : i === 1 ? '   ' : 5, items: two }));
    presets[2] = { id: 'x2', name: 'many', items: Array.from({ length: 14 }, (_, i) => ({ text: 't' + i, icon: '🍺' })) };
    put(WHEEL_PRESETS_KEY, { activePresetId: 'missing', presets: [{ items: [1] }, 'junk', ...presets, { id: 'noitems' }] });
    const result = loadWheelPresets(now);
    expect(result.presets).toHaveLength(25);
    expect(result.activePresetId).toBe('x0');
    expect(result.presets.slice(0, 4).map((p) => p.name)).toEqual(['一二三四五六七八九十', '方案2', 'many', '5']);
    expect(result.presets[2].items).toHaveLength(12);
  });

  test('a preset without id gets one from its position and the clock', () => {
    put(WHEEL_PRESETS_KEY, { presets: [{ name: 'a', builtin: 'yes', items: two }] });
    expect(loadWheelPresets(now).presets[0]).toMatchObject({ id: 'preset_0_42', builtin: true });
  });

  test('a current document without a usable preset falls through to the old format', () => {
    put(WHEEL_PRESETS_KEY, { activePresetId: 'a', presets: [{ id: 'a', items: [two[0]] }] });
    put('mw_wheel_presets_v1', { presets: [{ name: '   ', items: two }, { id: 'k', name: 'keep', builtin: false, items: two }] });
    const result = loadWheelPresets(now);
    expect(result.presets.map((p) => [p.id, p.name])).toEqual([
      ['preset_classic', '经典Mirthwick局'], ['preset_mild', '温和聚会局'], ['preset_hardcore', '烈酒狂欢局'],
      ['preset_truth', '真心话大冒险'], ['custom_0_42', ''], ['k', 'keep'],
    ]);
    expect(JSON.parse(store.get(WHEEL_PRESETS_KEY)!)).toEqual(result);
    expect(store.get('mw_wheel_presets_v1')).toBeDefined();
  });

  test('an old item list of 14 replaces the classic items with its first 12, written once', () => {
    put('mw_wheel_items_v2', Array.from({ length: 14 }, (_, i) => ({ text: '项' + i })));
    const first = loadWheelPresets(now);
    expect(first.presets[0].items).toHaveLength(12);
    expect(first.presets[0].items[0]).toEqual({ id: 'w_0_42', text: '项0', icon: '🍺', color: '#f59e0b' });
    store.set('mw_wheel_items_v2', '[]');
    // Read back from the current document, the built-in names stay whole though longer than 10.
    expect(loadWheelPresets(now)).toEqual(first);
    expect(first.presets[0].name).toBe('经典Mirthwick局');
  });

  test('a current document that is not JSON gives the defaults without reading the old keys', () => {
    store.set(WHEEL_PRESETS_KEY, 'nope');
    put('mw_wheel_presets_v1', { presets: [{ id: 'k', items: two }] });
    expect(loadWheelPresets(now).presets).toHaveLength(4);
    expect(store.get(WHEEL_PRESETS_KEY)).toBe('nope');
  });

  test('storage that throws gives the defaults; a save that throws is ignored', () => {
    vi.stubGlobal('localStorage', { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('full'); } });
    expect(loadWheelPresets().presets).toHaveLength(4);
    expect(() => saveWheelPresets(defaultWheelPresetStore())).not.toThrow();
  });

  test('deleted built-ins stay deleted', () => {
    put(WHEEL_PRESETS_KEY, { activePresetId: 'k', presets: [{ id: 'k', name: 'mine', builtin: false, items: two }] });
    expect(loadWheelPresets().presets.map((p) => p.id)).toEqual(['k']);
  });
});

describe('stored values are outside input', () => {
  test.each([
    ['#3b82f6', '#3b82f6'],
    ['red', 'red'],
    ['rgb(1, 2, 3)', 'rgb(1, 2, 3)'],
    ['url(http://x/y)', '#f59e0b'],
    ['red;background:url(x)', '#f59e0b'],
    ['"><script>', '#f59e0b'],
    [12, '#f59e0b'],
  ])('colour %j is kept as %s', (color, kept) => {
    expect(normalizeWheelItem({ text: '喝', icon: '🍺', color }, 0).color).toBe(kept);
  });

  test.each([
    [{ text: { toString: 'x' }, icon: ['🍺'] }, '惩罚1', '🍺'],
    [{ text: 12, icon: true }, '12', '🍺'],
    [{ text: null, icon: '🎤', id: { a: 1 } }, '惩罚1', '🎤'],
  ])('item %j reads as text %s and icon %s', (item, text, icon) => {
    const it = normalizeWheelItem(item, 0, () => 7);
    expect(it).toMatchObject({ text, icon });
    expect(typeof it.id).toBe('string');
  });
});

describe('saveWheelPresets', () => {
  test('writes the keys in their fixed order and nothing else', () => {
    const s = defaultWheelPresetStore();
    const messy = {
      presets: [{ items: [{ color: '#fff', extra: 1, icon: '🍺', text: '喝', id: 'a' }], builtin: false, name: 'n', id: 'i', junk: true }],
      activePresetId: 'i',
    } as unknown as typeof s;
    saveWheelPresets(messy);
    expect(store.get(WHEEL_PRESETS_KEY)).toBe(
      '{"activePresetId":"i","presets":[{"id":"i","name":"n","builtin":false,"items":[{"id":"a","text":"喝","icon":"🍺","color":"#fff"}]}]}',
    );
  });
});
