// The host's preset editor as operations on its working copy. Nothing here
// reaches storage or the room: the editor's view saves and sends.
import { cutUnits } from '../../room/player-id';
import {
  BUILTIN_WHEEL_PRESETS,
  cutPresetName,
  ITEM_TEXT_MAX,
  ITEMS_MAX,
  WHEEL_COLORS,
  WHEEL_ICONS,
  type WheelItem,
  type WheelPreset,
  type WheelPresetStore,
} from './presets';

export const PRESETS_MAX = 20;
export const ROWS_MIN = 2;
/** Stored colours cycle through the palette's first eight, the colours of the first built-in preset. */
const STORED_COLOR_CYCLE = 8;

export interface EditorRow {
  text: string;
  icon: string;
}

export interface EditorState {
  editorOpen: boolean;
  editorStore: WheelPresetStore | null;
  editedName: string;
  editedItems: EditorRow[];
  iconPickIndex: number;
  presetMenuOpen: boolean;
}

/** The page's one editor state. */
export const editor: EditorState = {
  editorOpen: false,
  editorStore: null,
  editedName: '',
  editedItems: [],
  iconPickIndex: -1,
  presetMenuOpen: false,
};

const iconFor = (icon: unknown, i: number): string =>
  typeof icon === 'string' && icon ? icon : WHEEL_ICONS[i % WHEEL_ICONS.length];

export function activePreset(ed: EditorState): WheelPreset | undefined {
  const store = ed.editorStore;
  if (!store) return undefined;
  return store.presets.find((p) => p.id === store.activePresetId);
}

function shownPreset(ed: EditorState): WheelPreset | undefined {
  return activePreset(ed) ?? ed.editorStore?.presets[0];
}

function rowsOf(items: readonly WheelItem[]): EditorRow[] {
  return items.map((it, i) => ({ text: cutUnits(String(it.text ?? ''), ITEM_TEXT_MAX), icon: iconFor(it.icon, i) }));
}

function takeUp(ed: EditorState, preset: WheelPreset | undefined): void {
  ed.editedName = preset?.name ?? '';
  ed.editedItems = preset ? rowsOf(preset.items) : [];
}

/** The rows as stored items: empty rows become placeholders. */
function rowsAsItems(rows: readonly EditorRow[], now: () => number): WheelItem[] {
  return rows.map((row, i) => ({
    id: 'w_' + i + '_' + now(),
    text: cutUnits(row.text.trim(), ITEM_TEXT_MAX) || '惩罚' + (i + 1),
    icon: iconFor(row.icon, i),
    color: WHEEL_COLORS[i % STORED_COLOR_CYCLE],
  }));
}

/** Opens on a copy of `store`, showing the preset that the wheel in play came from when the copy holds it. */
export function openEditor(ed: EditorState, store: WheelPresetStore, playingPresetId: unknown): void {
  if (store.presets.some((p) => p.id === playingPresetId)) store.activePresetId = String(playingPresetId);
  ed.editorStore = store;
  takeUp(ed, shownPreset(ed));
  ed.iconPickIndex = -1;
  ed.presetMenuOpen = false;
  ed.editorOpen = true;
}

export function closeEditor(ed: EditorState): void {
  ed.iconPickIndex = -1;
  ed.editorStore = null;
  ed.presetMenuOpen = false;
  ed.editorOpen = false;
}

/** Writes the name field and the rows into the active preset of the working copy. */
export function commitPresetEdits(ed: EditorState = editor, now: () => number = Date.now): void {
  const preset = activePreset(ed);
  if (!preset) return;
  preset.name = cutPresetName(ed.editedName.trim()) || preset.name;
  const items = rowsAsItems(ed.editedItems, now);
  if (items.length >= ROWS_MIN) preset.items = items;
}

export function pickPreset(ed: EditorState, id: string, now: () => number = Date.now): void {
  ed.presetMenuOpen = false;
  commitPresetEdits(ed, now);
  const store = ed.editorStore;
  const picked = store?.presets.find((p) => p.id === id);
  if (!store || !picked) return;
  store.activePresetId = picked.id;
  takeUp(ed, picked);
  ed.iconPickIndex = -1;
}

export function canAddPreset(ed: EditorState): boolean {
  return !!ed.editorStore && ed.editorStore.presets.length < PRESETS_MAX;
}

/** A new preset holding the rows on screen becomes the active one. */
export function newPreset(ed: EditorState, now: () => number = Date.now): void {
  const store = ed.editorStore;
  if (!store || !canAddPreset(ed)) return;
  commitPresetEdits(ed, now);
  let items = rowsAsItems(ed.editedItems, now);
  if (items.length < ROWS_MIN) items = BUILTIN_WHEEL_PRESETS[0].items.map((it) => ({ ...it }));
  const preset: WheelPreset = { id: 'custom_' + now(), name: '自定义局' + (store.presets.length + 1), builtin: false, items };
  store.presets.push(preset);
  store.activePresetId = preset.id;
  ed.editedName = preset.name;
}

export function canDeletePreset(ed: EditorState): boolean {
  return !!ed.editorStore && ed.editorStore.presets.length > 1;
}

export function deletePreset(ed: EditorState): void {
  const store = ed.editorStore;
  if (!store || !canDeletePreset(ed)) return;
  const gone = store.activePresetId;
  store.presets = store.presets.filter((p) => p.id !== gone);
  store.activePresetId = store.presets[0]?.id ?? '';
  takeUp(ed, store.presets[0]);
}

export function addRow(ed: EditorState): void {
  const count = ed.editedItems.length;
  if (count >= ITEMS_MAX) return;
  ed.editedItems.push({ text: '惩罚' + (count + 1), icon: WHEEL_ICONS[count % WHEEL_ICONS.length] });
}

export function deleteRow(ed: EditorState, index: number): void {
  if (ed.editedItems.length <= ROWS_MIN || !(index >= 0 && index < ed.editedItems.length)) return;
  ed.editedItems.splice(index, 1);
}

/** The rows of the built-in preset of the same id, else of the first built-in; the name stays. */
export function resetRows(ed: EditorState): void {
  const id = ed.editorStore?.activePresetId;
  const builtin = BUILTIN_WHEEL_PRESETS.find((p) => p.id === id) ?? BUILTIN_WHEEL_PRESETS[0];
  ed.editedItems = builtin.items.map((it) => ({ text: it.text, icon: it.icon }));
}

export function pickIcon(ed: EditorState, icon: string): void {
  const row = ed.editedItems[ed.iconPickIndex];
  if (row) row.icon = icon;
  ed.iconPickIndex = -1;
}

/** What Save puts on the wheel: the rows with text, trimmed and cut. */
export function itemsToSend(ed: EditorState): EditorRow[] {
  return ed.editedItems
    .map((row, i) => ({ text: cutUnits(row.text.trim(), ITEM_TEXT_MAX), icon: iconFor(row.icon, i) }))
    .filter((row) => row.text !== '');
}
