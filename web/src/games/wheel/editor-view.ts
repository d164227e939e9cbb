// The preset editor's modal and its icon grid, drawn by the wheel view on the
// host's device, and their handlers.
import { escapeHtml } from '../../shell/escape';
import { showAlert } from '../../shell/alert';
import type { ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { wheelRecordOf } from './state';
import {
  activePreset,
  addRow,
  canAddPreset,
  canDeletePreset,
  closeEditor,
  commitPresetEdits,
  deletePreset,
  deleteRow,
  editor,
  itemsToSend,
  newPreset,
  openEditor,
  pickIcon,
  pickPreset,
  resetRows,
  ROWS_MIN,
  type EditorState,
} from './editor-state';
import { ITEM_TEXT_MAX, ITEMS_MAX, loadWheelPresets, PRESET_NAME_MAX, saveWheelPresets, WHEEL_ICONS } from './presets';

function presetLabel(name: string, count: number): string {
  return escapeHtml(name) + '（' + count + '项）';
}

function renderPresetMenu(ed: EditorState): string {
  const store = ed.editorStore!;
  const shown = activePreset(ed) ?? store.presets[0];
  const label = shown ? presetLabel(shown.name, shown.items.length) : '选择方案';
  const options = store.presets
    .map(
      (p) =>
        `<button type="button" class="mw-cselect-opt${p.id === store.activePresetId ? ' active' : ''}"` +
        ` data-wpreset-pick="${escapeHtml(p.id)}">${presetLabel(p.name, p.items.length)}<span class="opt-dot"></span></button>`,
    )
    .join('');
  return (
    `<div id="wheelPresetCustomWrap" class="mw-cselect-wrap is-flex-grow${ed.presetMenuOpen ? ' is-open' : ''}">` +
    `<button type="button" id="wheelPresetTriggerBtn" class="mw-cselect-trigger">` +
    `<span class="mw-cselect-label">${label}</span><span class="mw-cselect-arrow">▼</span></button>` +
    `<div class="mw-cselect-menu">${options}</div></div>`
  );
}

function renderRows(ed: EditorState): string {
  const lone = ed.editedItems.length <= ROWS_MIN ? ' disabled' : '';
  return ed.editedItems
    .map(
      (row, h) =>
        `<div class="wheel-draft-row"><span class="wheel-idx-badge">${h + 1}</span>` +
        `<input class="wheel-draft-inp" data-widx="${h}" maxlength="${ITEM_TEXT_MAX}" placeholder="最多6字" value="${escapeHtml(row.text)}">` +
        `<button type="button" class="btn small wheel-icon-pick-btn" data-wicon-open="${h}" title="选择图标">${escapeHtml(row.icon || '🍺')}</button>` +
        `<button type="button" class="btn small danger wheel-del-btn" data-wdel="${h}"${lone}>删</button></div>`,
    )
    .join('');
}

function renderEditorCard(ed: EditorState): string {
  const preset = activePreset(ed);
  const full = ed.editedItems.length >= ITEMS_MAX ? ' disabled' : '';
  return (
    `<div id="wheelEditorBackdrop" class="qr-modal-backdrop dj-top-modal"><div class="qr-modal-card wheel-editor-card">` +
    `<div class="qr-modal-title">🎡 惩罚方案管理（本机永久保存）</div>` +
    `<div class="wheel-preset-select-row">${renderPresetMenu(ed)}` +
    `<button type="button" id="wheelNewPresetBtn" class="btn small wheel-new-preset-btn"${canAddPreset(ed) ? '' : ' disabled'}>➕ 新建方案</button></div>` +
    `<div class="wheel-preset-meta-row"><span class="small muted wheel-meta-label">方案名</span>` +
    `<input id="wheelPresetNameInp" class="wheel-preset-name-inp" maxlength="${PRESET_NAME_MAX}" placeholder="输入方案名称" value="${escapeHtml(ed.editedName)}">` +
    `<button type="button" id="wheelDelPresetBtn" class="btn small danger"${canDeletePreset(ed) ? '' : ' disabled'}>删除方案</button></div>` +
    `<div class="wheel-draft-list">${renderRows(ed)}</div>` +
    `<div class="poker-action-grid wheel-editor-grid">` +
    `<button type="button" id="wheelAddItemBtn" class="btn small"${full}>➕ 添加词条</button>` +
    `<button type="button" id="wheelResetDefaultBtn" class="btn small">${preset?.builtin ? '恢复默认词条' : '重填默认8项'}</button></div>` +
    `<div class="poker-action-grid wheel-editor-grid">` +
    `<button type="button" id="wheelCancelEditBtn" class="btn">取消</button>` +
    `<button type="button" id="wheelSaveEditBtn" class="btn primary">保存并应用</button></div>` +
    `</div></div>`
  );
}

function renderIconGrid(ed: EditorState): string {
  const current = ed.editedItems[ed.iconPickIndex]?.icon;
  const cells = WHEEL_ICONS.map(
    (icon) =>
      `<button type="button" class="wheel-icon-cell${icon === current ? ' active' : ''}" data-pick-icon="${escapeHtml(icon)}">${escapeHtml(icon)}</button>`,
  ).join('');
  return (
    `<div id="wheelIconGridBackdrop" class="qr-modal-backdrop"><div class="qr-modal-card wheel-icon-modal-card">` +
    `<div class="qr-modal-title">🎨 选择第 ${ed.iconPickIndex + 1} 项图标</div>` +
    `<div class="wheel-icon-grid">${cells}</div>` +
    `<button type="button" id="closeWheelIconGridBtn" class="btn small wheel-icon-close-btn">关闭</button>` +
    `</div></div>`
  );
}

/** The editor and its icon grid, on the host's device while the editor is open. */
export function renderWheelEditor(isHost: boolean, ed: EditorState = editor): string {
  if (!isHost || !ed.editorOpen) return '';
  const card = ed.editorStore ? renderEditorCard(ed) : '';
  return card + (ed.iconPickIndex >= 0 ? renderIconGrid(ed) : '');
}

function save(ctx: ViewContext, ed: EditorState): void {
  const items = itemsToSend(ed);
  if (items.length < ROWS_MIN) {
    showAlert('请至少保留 2 项有效惩罚内容', '条目不足');
    return;
  }
  commitPresetEdits(ed);
  const store = ed.editorStore!;
  saveWheelPresets(store);
  const preset = activePreset(ed);
  const action = { type: 'WHEEL_UPDATE_ITEMS', presetId: preset?.id ?? '', presetName: preset?.name ?? '', items };
  // Closed before sending: the wheel may refuse the items, and the editor closes all the same.
  closeEditor(ed);
  ctx.send(action);
  ctx.redraw();
}

let menuCloserBound = false;

/** A tap anywhere outside the preset menu closes it for good, as the page closes its own drop-downs. */
function bindMenuCloser(ed: EditorState): void {
  if (menuCloserBound) return;
  menuCloserBound = true;
  document.addEventListener('click', () => {
    if (!ed.presetMenuOpen) return;
    ed.presetMenuOpen = false;
    document.getElementById('wheelPresetCustomWrap')?.classList.remove('is-open');
  });
}

/** After a drawing with the editor open on the host's device. */
export function wheelEditorDrawn(ctx: ViewContext, ed: EditorState = editor): void {
  if (ctx.isHost && ed.editorOpen) bindMenuCloser(ed);
}

type EditorRun = (ctx: ViewContext, el: HTMLElement, ev: Event) => void;

/** Editor handlers act on the host's device only, and (but for the open button) while the editor is open. */
function forHost(on: string, match: string, run: EditorRun, whileOpen = true): ViewHandler {
  return {
    on,
    match,
    run: (ctx, el, ev) => {
      if (ctx.isHost && (!whileOpen || editor.editorOpen)) run(ctx, el, ev);
    },
  };
}

const click = (match: string, run: EditorRun) => forHost('click', match, run);

/** Runs `change` on the editor, then redraws. */
const redrawAfter =
  (change: (ed: EditorState, el: HTMLElement) => void): EditorRun =>
  (ctx, el) => {
    change(editor, el);
    ctx.redraw();
  };

/** The open button (enabled only while the room is unlocked and no spin runs) and the editor's controls. */
export const wheelEditorHandlers: readonly ViewHandler[] = [
  forHost(
    'click',
    '#openWheelEditorBtn',
    (ctx) => {
      openEditor(editor, loadWheelPresets(), wheelRecordOf(ctx.st.gameData).presetId);
      ctx.redraw();
    },
    false,
  ),
  click('#wheelPresetTriggerBtn', (ctx, _el, ev) => {
    ev.stopPropagation();
    editor.presetMenuOpen = !editor.presetMenuOpen;
    ctx.redraw();
  }),
  click('[data-wpreset-pick]', (ctx, el, ev) => {
    ev.stopPropagation();
    pickPreset(editor, el.dataset.wpresetPick ?? '');
    ctx.redraw();
  }),
  click('#wheelNewPresetBtn', redrawAfter((ed) => newPreset(ed))),
  click('#wheelDelPresetBtn', redrawAfter((ed) => deletePreset(ed))),
  forHost('input', '#wheelPresetNameInp', (_ctx, el) => {
    editor.editedName = (el as HTMLInputElement).value;
  }),
  forHost('input', '.wheel-draft-inp', (_ctx, el) => {
    const row = editor.editedItems[Number(el.dataset.widx)];
    if (row) row.text = (el as HTMLInputElement).value;
  }),
  click('[data-wicon-open]', redrawAfter((ed, el) => (ed.iconPickIndex = Number(el.dataset.wiconOpen)))),
  click('[data-pick-icon]', redrawAfter((ed, el) => pickIcon(ed, el.dataset.pickIcon ?? ''))),
  click('#closeWheelIconGridBtn', redrawAfter((ed) => (ed.iconPickIndex = -1))),
  click('.wheel-del-btn', redrawAfter((ed, el) => deleteRow(ed, Number(el.dataset.wdel)))),
  click('#wheelAddItemBtn', redrawAfter((ed) => addRow(ed))),
  click('#wheelResetDefaultBtn', redrawAfter((ed) => resetRows(ed))),
  click('#wheelCancelEditBtn', redrawAfter((ed) => closeEditor(ed))),
  click('#wheelSaveEditBtn', (ctx) => save(ctx, editor)),
];
