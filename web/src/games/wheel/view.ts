// WheelView: the preset bar, the result banner, the disk under its pointer and
// the spin button, with the host's preset editor drawn over it while open.
import { escapeHtml } from '../../shell/escape';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { dealSound, getEffectsContext } from '../../sound';
import { DISK_ID, diskDrawing, startDiskMotion, type DiskDrawing } from './disk-motion';
import { renderWheelEditor, wheelEditorDrawn, wheelEditorHandlers } from './editor-view';
import { asText } from './presets';
import { watchDepsOf, watchWheelSpin } from './spin-watch';
import { WHEEL_SPIN_MS, wheelRecordOf, type WheelGameData } from './state';
import { renderWheelSvg } from './wheel-svg';

const DEFAULT_PRESET_NAME = '经典Mirthwick局';
const UNKNOWN_SPINNER = '酒友';
const SPINNING_LABEL = '🎡 转盘高速旋转中...';

/** Numbers from another device go into styles and attributes: anything else counts as 0. */
function num(value: unknown, fallback = 0): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function renderTopBar(ctx: ViewContext, game: WheelGameData, spinning: boolean): string {
  const name = asText(game.presetName) || DEFAULT_PRESET_NAME;
  const info =
    `<span class="small muted">方案：<b>${escapeHtml(name)}</b>` +
    `<span class="wheel-plan-count">（${game.items.length}项 · ${ctx.st.players.length}/20人）</span></span>`;
  let control = '<span class="small muted">仅房主可切换方案</span>';
  if (ctx.isHost) {
    const live = !ctx.st.locked && !spinning;
    control = `<button id="openWheelEditorBtn" class="btn small${live ? ' primary' : ''}"${live ? '' : ' disabled'}>✏️ 方案与喝法</button>`;
  }
  return `<div class="card compact-card wheel-top-bar"><div class="row-between">${info}${control}</div></div>`;
}

function renderBanner(game: WheelGameData): string {
  const spinner = `<b>${escapeHtml(asText(game.spinnerName) || UNKNOWN_SPINNER)}</b>`;
  const settled = game.phase === 'settled';
  let body = '点击下方大按钮「开始转动」，全员同屏同步揭晓！';
  if (game.phase === 'spinning') {
    body = `🎡 ${spinner} 正在高速转动大转盘...`;
  } else if (settled && num(game.selectedIndex, -1) >= 0) {
    const result = escapeHtml(asText(game.resultText)) + ' ' + escapeHtml(asText(game.resultIcon));
    body = `🍺 ${spinner} 转中：【<span class="wheel-result-text">${result}</span>】`;
  }
  return `<div class="wheel-result-banner${settled ? ' is-hit' : ''}">${body}</div>`;
}

function diskStyle(drawing: DiskDrawing): string {
  let style = `transform: rotate(${drawing.deg}deg); transition: none;`;
  if (drawing.blurMs !== null) style += ` animation-delay: -${Math.round(drawing.blurMs)}ms;`;
  return style;
}

function renderStage(game: WheelGameData, drawing: DiskDrawing, spinning: boolean): string {
  const durSec = (num(game.spinDurationMs, WHEEL_SPIN_MS) / 1000).toFixed(2);
  const resume = drawing.resumeMs !== null ? ` data-resume-ms="${Math.round(drawing.resumeMs)}"` : '';
  return (
    `<div class="wheel-stage-card"><div class="wheel-assembly${spinning ? ' is-spinning-blur' : ''}">` +
    `<div class="wheel-pointer">▼</div>` +
    `<div id="${DISK_ID}" class="wheel-disk" data-is-new-spin="${drawing.isNewSpin ? '1' : '0'}"` +
    ` data-target-deg="${num(game.rotationDeg)}" data-dur-sec="${durSec}"${resume} style="${diskStyle(drawing)}">` +
    renderWheelSvg(game.items) +
    `</div></div></div>`
  );
}

function renderSpinButton(spinning: boolean): string {
  const button = spinning
    ? `<button id="spinWheelBtn" class="btn rolling-locked-btn mega-btn" disabled>${SPINNING_LABEL}</button>`
    : `<button id="spinWheelBtn" class="btn primary mega-btn">🎡 开始转动大转盘</button>`;
  return `<div class="bottom-actions">${button}</div>`;
}

export function renderWheelView(ctx: ViewContext): string {
  const game = wheelRecordOf(ctx.st.gameData);
  const record = {
    phase: asText(game.phase),
    spinSeq: num(game.spinSeq),
    startDeg: num(game.startDeg),
    rotationDeg: num(game.rotationDeg),
    spinDurationMs: num(game.spinDurationMs, WHEEL_SPIN_MS) || WHEEL_SPIN_MS,
  };
  const isNewSpin = watchWheelSpin(record, watchDepsOf(ctx));
  const spinning = record.phase === 'spinning';
  const drawing = diskDrawing(record, isNewSpin);
  return (
    renderTopBar(ctx, game, spinning) +
    renderBanner(game) +
    renderStage(game, drawing, spinning) +
    renderSpinButton(spinning) +
    renderWheelEditor(ctx.isHost)
  );
}

const wheelHandlers: readonly ViewHandler[] = [
  onClick('#spinWheelBtn', (ctx, el) => {
    const btn = el as HTMLButtonElement;
    if (wheelRecordOf(ctx.st.gameData).phase === 'spinning' || btn.disabled) return;
    btn.disabled = true;
    btn.textContent = SPINNING_LABEL;
    // Inside the tap, so this device may play the music and the chime.
    getEffectsContext();
    dealSound.unlock();
    ctx.send({ type: 'WHEEL_SPIN' });
  }),
  ...wheelEditorHandlers,
];

/** The wheel entry of the game-view table. */
export const wheelGameView: GameView = {
  render: renderWheelView,
  drawn(ctx: ViewContext): void {
    startDiskMotion();
    wheelEditorDrawn(ctx);
  },
  handlers: wheelHandlers,
};
