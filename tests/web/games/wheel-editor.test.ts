// The preset editor's working copy and its markup, without a browser.
import { describe, expect, test } from 'vitest';
import {
  addRow,
  closeEditor,
  commitPresetEdits,
  deletePreset,
  deleteRow,
  itemsToSend,
  newPreset,
  openEditor,
  pickIcon,
  pickPreset,
  resetRows,
  type EditorState,
} from '../../../web/src/games/wheel/editor-state';
import { renderWheelEditor } from '../../../web/src/games/wheel/editor-view';
import { defaultWheelPresetStore, WHEEL_COLORS, type WheelPresetStore } from '../../../web/src/games/wheel/presets';

const now = () => 1700000000000;
let ed: EditorState;

function opened(playing: string = 'preset_classic', store: WheelPresetStore = defaultWheelPresetStore()): EditorState {
  ed = { editorOpen: false, editorStore: null, editedName: '', editedItems: [], iconPickIndex: -1, presetMenuOpen: false };
  openEditor(ed, store, playing);
  return ed;
}

const texts = () => ed.editedItems.map((r) => r.text);
const active = () => ed.editorStore!.presets.find((p) => p.id === ed.editorStore!.activePresetId)!;

describe('opening and picking', () => {
  test('opens on the preset in play, which becomes the copy\'s active one', () => {
    opened('preset_truth');
    expect(ed).toMatchObject({ editorOpen: true, editedName: '真心话大冒险', iconPickIndex: -1, presetMenuOpen: false });
    expect(ed.editorStore!.activePresetId).toBe('preset_truth');
    expect(ed.editedItems[0]).toEqual({ text: '真心话一题', icon: '💬' });
  });

  test('a preset in play that the copy does not hold leaves the stored active one', () => {
    opened('gone');
    expect(ed.editedName).toBe('经典Mirthwick局');
  });

  test('picking keeps the edits of the preset left in the copy', () => {
    opened();
    ed.editedName = '改过';
    ed.editedItems[0].text = '改一';
    ed.presetMenuOpen = true;
    pickPreset(ed, 'preset_mild', now);
    expect(ed).toMatchObject({ editedName: '温和聚会局', presetMenuOpen: false });
    const classic = ed.editorStore!.presets[0];
    expect([classic.name, classic.items[0].text]).toEqual(['改过', '改一']);
  });
});

describe('presets', () => {
  test('New takes the rows on screen and the next number; disabled at 20, Delete at 1', () => {
    opened();
    ed.editedItems[0].text = '新的';
    newPreset(ed, now);
    expect(active()).toMatchObject({ id: 'custom_1700000000000', name: '自定义局5', builtin: false });
    expect(active().items[0].text).toBe('新的');
    expect(ed.editedName).toBe('自定义局5');
    for (let i = 0; i < 20; i++) newPreset(ed, () => i);
    expect(ed.editorStore!.presets).toHaveLength(20);
    while (ed.editorStore!.presets.length > 1) deletePreset(ed);
    deletePreset(ed);
    expect(ed.editorStore!.presets).toHaveLength(1);
  });

  test('Delete removes the active preset, built in or not, and shows the first one left', () => {
    opened('preset_classic');
    deletePreset(ed);
    expect(ed.editorStore!.presets.map((p) => p.id)).toEqual(['preset_mild', 'preset_hardcore', 'preset_truth']);
    expect(ed.editedName).toBe('温和聚会局');
  });

  test('an emptied name keeps the previous one; names are cut to 10, the built-in names kept whole', () => {
    opened();
    commitPresetEdits(ed, now);
    expect(active().name).toBe('经典Mirthwick局');
    ed.editedName = '   ';
    commitPresetEdits(ed, now);
    expect(active().name).toBe('经典Mirthwick局');
    ed.editedName = ' 一二三四五六七八九十十一 ';
    commitPresetEdits(ed, now);
    expect(active().name).toBe('一二三四五六七八九十');
  });
});

describe('rows', () => {
  test('Add appends 惩罚9 with 👉 to eight rows and stops at 12; delete stops at 2', () => {
    opened();
    addRow(ed);
    expect(ed.editedItems[8]).toEqual({ text: '惩罚9', icon: '👉' });
    for (let i = 0; i < 5; i++) addRow(ed);
    expect(ed.editedItems).toHaveLength(12);
    for (let i = 0; i < 12; i++) deleteRow(ed, 0);
    expect(ed.editedItems).toHaveLength(2);
    deleteRow(ed, 7);
    expect(ed.editedItems).toHaveLength(2);
  });

  test.each([
    ['preset_hardcore', '干一整杯'],
    ['custom', '喝半杯'],
  ])('Reset on %s gives %s first and keeps the name', (id, first) => {
    const store = defaultWheelPresetStore();
    store.presets.push({ id: 'custom', name: '我的', builtin: false, items: store.presets[1].items });
    opened(id, store);
    ed.editedName = '在改';
    ed.editedItems = [{ text: 'a', icon: '' }, { text: 'b', icon: '' }];
    resetRows(ed);
    expect(ed.editedItems).toHaveLength(8);
    expect(ed.editedItems[0].text).toBe(first);
    expect(ed.editedName).toBe('在改');
  });

  test('a picked icon replaces the row\'s and closes the grid', () => {
    opened();
    ed.iconPickIndex = 2;
    pickIcon(ed, '🔥');
    expect(ed.editedItems[2].icon).toBe('🔥');
    expect(ed.iconPickIndex).toBe(-1);
  });
});

describe('saving', () => {
  test.each([
    [['喝', '', '   '], null, null],
    [['喝', '', '唱'], ['喝', '唱'], ['喝', '惩罚2', '唱']],
    [[' 一二三四五六七 ', '唱'], ['一二三四五六', '唱'], ['一二三四五六', '唱']],
  ])('rows %j: sent %j, stored %j', (rows, sent, stored) => {
    opened();
    ed.editedItems = rows.map((text) => ({ text, icon: '' }));
    const items = itemsToSend(ed);
    if (sent === null) {
      expect(items.length).toBeLessThan(2);
      return;
    }
    expect(items.map((r) => r.text)).toEqual(sent);
    commitPresetEdits(ed, now);
    expect(active().items.map((it) => it.text)).toEqual(stored);
  });

  test('stored colours cycle through the first eight, the sent rows carry none', () => {
    opened();
    for (let i = 0; i < 2; i++) addRow(ed);
    commitPresetEdits(ed, now);
    expect(active().items.map((it) => it.color).slice(7)).toEqual([WHEEL_COLORS[7], WHEEL_COLORS[0], WHEEL_COLORS[1]]);
    expect(active().items[9].id).toBe('w_9_1700000000000');
    expect(Object.keys(itemsToSend(ed)[0])).toEqual(['text', 'icon']);
  });

  test('cancelling drops the copy', () => {
    opened();
    deletePreset(ed);
    closeEditor(ed);
    expect(ed).toMatchObject({ editorOpen: false, editorStore: null, iconPickIndex: -1, presetMenuOpen: false });
  });
});

describe('editor markup', () => {
  test('names and rows are shown as text', () => {
    const store = defaultWheelPresetStore();
    store.presets[0].name = '<b>&方案';
    opened('preset_classic', store);
    ed.editedName = '"><img>';
    ed.editedItems[0] = { text: '<i>&', icon: '<u>' };
    const html = renderWheelEditor(true, ed);
    expect(html).toContain('<span class="mw-cselect-label">&lt;b&gt;&amp;方案（8项）</span>');
    expect(html).toContain('value="&quot;&gt;&lt;img&gt;"');
    expect(html).toContain('value="&lt;i&gt;&amp;"');
    expect(html).toContain('data-wicon-open="0" title="选择图标">&lt;u&gt;</button>');
    expect(html).not.toMatch(/<img|<i>|<u>|<b>&/);
  });

  test.each([
    [2, 4, true, false, '恢复默认词条'],
    [12, 1, false, true, '恢复默认词条'],
  ])('%i rows, %i presets: row delete off %s, add off %s', (rows, presets, rowDelOff, addOff, reset) => {
    const store = defaultWheelPresetStore();
    store.presets.length = presets;
    opened('preset_classic', store);
    while (ed.editedItems.length < rows) addRow(ed);
    ed.editedItems.length = rows;
    const html = renderWheelEditor(true, ed);
    expect(html.match(/data-wdel="\d+" disabled/g)?.length ?? 0).toBe(rowDelOff ? rows : 0);
    expect(/id="wheelAddItemBtn" class="btn small" disabled/.test(html)).toBe(addOff);
    expect(/id="wheelDelPresetBtn" class="btn small danger" disabled/.test(html)).toBe(presets <= 1);
    expect(html).toContain(`>${reset}</button>`);
  });

  test('the icon grid marks the row\'s icon; nothing is drawn on a guest\'s device', () => {
    opened();
    ed.iconPickIndex = 1;
    const html = renderWheelEditor(true, ed);
    expect(html).toContain('🎨 选择第 2 项图标');
    expect(html.match(/class="wheel-icon-cell/g)).toHaveLength(28);
    expect(html).toContain('class="wheel-icon-cell active" data-pick-icon="🍻"');
    expect(renderWheelEditor(false, ed)).toBe('');
  });
});
