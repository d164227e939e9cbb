// DiceView: the settings card, the opponent's zone, the bluff summary, my own
// dice stage and the main button, plus the countdown that times each roll.
import type { RoomPlayer } from '../../room/types';
import { escapeHtml } from '../../shell/escape';
import { lobbySettings } from '../../session/lobby-settings';
import { diceView } from './view-state';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { diceRollSound } from '../../sound';
import { countBluffFaces, diceResults, type DiceBadge } from './rules';
import { renderDie, renderMiniDie, splitRows } from './die-markup';
import { initDiceGame, type DiceGameData, type DiceMode } from './state';

const TICK_MS = 100;
/** What the host's countdown sends when it runs out. */
export const COUNTDOWN_END_NAME = '倒计时结束';

const MODE_BUTTONS: ReadonlyArray<readonly [string, DiceMode, string]> = [
  ['modeCompareBtn', 'compare', '比大小'],
  ['modeZjhBtn', 'zhajinhua', '炸金花'],
  ['modeBluffBtn', 'bluff', '吹牛盲猜'],
];

/** The room's dice record, or one from this device's own lobby settings before the first state. */
export function diceRecordOf(gameData: unknown): DiceGameData {
  return gameData ? (gameData as DiceGameData) : initDiceGame(lobbySettings);
}

function facesOf(game: DiceGameData, playerId: string | undefined): number[] {
  const faces = playerId ? game.rolls?.[playerId] : undefined;
  return Array.isArray(faces) ? faces : [];
}

function countdownMs(game: DiceGameData): number {
  return game.countdownSec === 5 ? 5000 : 3000;
}

/** A roll this device has not drawn yet starts a fresh countdown. */
function isNewRoll(game: DiceGameData): boolean {
  return diceView.lastPhase !== 'rolling' || diceView.lastRound !== game.round;
}

/** The countdown number drawn in the markup: never below 1 while the roll runs. */
function countdownNumber(game: DiceGameData): number {
  if (game.phase !== 'rolling') return game.countdownSec;
  const end = diceView.countdownEnd === 0 || isNewRoll(game) ? Date.now() + countdownMs(game) : diceView.countdownEnd;
  return Math.max(1, Math.ceil((end - Date.now()) / 1000));
}

function crown(badge: DiceBadge | undefined): string {
  return badge?.isWinner ? '<span class="crown-icon">👑</span>' : '';
}

function total(faces: number[]): number {
  return faces.reduce((sum, f) => sum + f, 0);
}

interface Side {
  faces: number[];
  badge: DiceBadge | undefined;
  teamClass: string;
}

/** The centre cell's zhajinhua hand with its crown, when one was revealed. */
function handCell(game: DiceGameData, side: Side): string {
  if (game.mode !== 'zhajinhua' || game.phase !== 'revealed' || !side.badge) return '';
  return `<span class="center-zjh-res ${side.teamClass}">${escapeHtml(side.badge.badgeText)}</span>${crown(side.badge)}`;
}

function totalCell(game: DiceGameData, side: Side): string {
  if (game.mode !== 'compare' || game.phase !== 'revealed' || side.faces.length === 0) return '';
  return (
    `<div class="total-points-hero ${side.teamClass}">总点数 <span>${escapeHtml(total(side.faces))}</span>` +
    `${crown(side.badge)}</div>`
  );
}

function renderSettings(ctx: ViewContext, game: DiceGameData, frozen: boolean, n: number): string {
  const host = ctx.isHost;
  const modeDisabled = !host || frozen ? ' disabled' : '';
  const sliderDisabled = !host || frozen || game.mode === 'zhajinhua' ? ' disabled' : '';
  const buttons = MODE_BUTTONS.map(
    ([id, mode, label]) =>
      `<button id="${id}"${game.mode === mode ? ' class="active"' : ''}${modeDisabled}>${label}</button>`,
  ).join('');
  return (
    `<div class="card compact-card controls-card${frozen ? ' is-disabled' : ''}">` +
    `<div class="seg seg-mode-big">${buttons}</div>` +
    `<div class="slider-row-wide"><span class="count-label">骰子 <b>${escapeHtml(n)}</b> 颗</span>` +
    `<input id="countRange" class="wide-range-slider" type="range" min="1" max="10" value="${escapeHtml(n)}"${sliderDisabled}>` +
    `</div></div>`
  );
}

function renderOpponent(ctx: ViewContext, game: DiceGameData, side: Side, m: number): string {
  const rolling = game.phase === 'rolling';
  const name = ctx.opponent
    ? `<span class="player-name ${ctx.oppTeamClass}">${escapeHtml(ctx.opponent.name)}</span>`
    : `<span class="player-name muted">等待${ctx.oppRoleTag}加入...</span>`;
  let centre = handCell(game, side);
  if (!centre && rolling) {
    centre = `<span class="rolling-badge">摇骰中 <b id="countdownNum">${escapeHtml(m)}</b>s</span>`;
  }
  let dice = '<span class="muted small">尚未摇骰</span>';
  if (side.faces.length > 0) {
    const { top, bottom } = splitRows(side.faces);
    const opts = {
      sizeClass: side.faces.length <= 2 ? 'die-md' : 'die-sm',
      hiddenMode: game.phase === 'revealed' ? null : ('locked' as const),
      isRolling: rolling,
    };
    const line = (faces: number[], from: number) =>
      `<div class="opp-row">${faces.map((f, i) => renderDie(f, { ...opts, idx: from + i })).join('')}</div>`;
    dice = line(top, 0) + (bottom.length > 0 ? line(bottom, top.length) : '');
  }
  return (
    `<div class="card compact-card opponent-zone">` +
    `<div class="player-header-grid"><div class="hdr-left">${name}</div>` +
    `<div class="hdr-center">${centre}</div><div class="hdr-right">${totalCell(game, side)}</div></div>` +
    `<div class="opp-two-rows">${dice}</div></div>`
  );
}

function renderSummary(game: DiceGameData): string {
  const { withWild } = countBluffFaces(game.rolls ?? {}, game.wildOne);
  const cells = [1, 2, 3, 4, 5, 6]
    .map((f) => `<div class="sum-item">${renderMiniDie(f)}<b>${escapeHtml(withWild[f])}</b>个</div>`)
    .join('');
  return `<div class="card compact-card summary-card"><div class="summary-grid">${cells}</div></div>`;
}

function renderMyStage(ctx: ViewContext, game: DiceGameData, side: Side): string {
  const guessing = game.phase === 'guessing';
  const covered = guessing && !diceView.peeking;
  let centre = handCell(game, side);
  if (!centre && guessing) centre = '<span class="peek-tip">按住下方骰区偷看</span>';
  const layout = side.faces.length > 0 ? side.faces.length : game.diceCount;
  const dice =
    side.faces.length === 0
      ? `<div class="empty-stage-hint">点击下方大按钮「开始摇骰」<br>倒计时 ${escapeHtml(game.countdownSec)} 秒</div>`
      : side.faces
          .map(
            (f, i) =>
              `<div class="die-slot slot-${i + 1}">` +
              renderDie(f, { sizeClass: 'die-lg', isRolling: game.phase === 'rolling', idx: i, hiddenMode: covered ? 'covered' : null }) +
              `</div>`,
          )
          .join('');
  return (
    `<div class="my-stage-wrapper">` +
    `<div class="stage-top-edge player-header-grid">` +
    `<div class="hdr-left"><span class="player-name ${ctx.myTeamClass}">${escapeHtml(ctx.myName)}</span></div>` +
    `<div class="hdr-center">${centre}</div><div class="hdr-right">${totalCell(game, side)}</div></div>` +
    `<div id="myCupArea" class="my-dice-stage layout-count-${escapeHtml(layout)}${covered ? ' cup-covered' : ''}">${dice}</div>` +
    `</div>`
  );
}

function renderMainButton(game: DiceGameData, m: number): string {
  let button: string;
  if (game.phase === 'rolling') {
    button =
      `<button id="rollingLockedBtn" class="btn mega-btn rolling-locked-btn" disabled>` +
      `🎲 摇骰中...（<span id="btnCountdown">${escapeHtml(m)}</span>s）</button>`;
  } else if (game.phase === 'guessing') {
    button = `<button id="revealBtn" class="btn mega-btn danger">⚡ 质疑 · 立即开牌！</button>`;
  } else {
    button = `<button id="rollBtn" class="btn mega-btn primary">🎲 开始摇骰（${escapeHtml(game.countdownSec)}秒）</button>`;
  }
  return `<div class="bottom-actions">${button}</div>`;
}

export function renderDiceView(ctx: ViewContext): string {
  const game = diceRecordOf(ctx.st.gameData);
  const frozen = ctx.st.locked || game.phase === 'rolling' || game.phase === 'guessing';
  const n = game.mode === 'zhajinhua' ? 3 : game.diceCount;
  const m = countdownNumber(game);
  const results = diceResults(game, ctx.st.players as RoomPlayer[]);
  const mine: Side = {
    faces: facesOf(game, ctx.myId),
    badge: results[ctx.myId],
    teamClass: ctx.myTeamClass,
  };
  const theirs: Side = {
    faces: facesOf(game, ctx.opponent?.id),
    badge: ctx.opponent ? results[ctx.opponent.id] : undefined,
    teamClass: ctx.oppTeamClass,
  };
  const summary = game.phase === 'revealed' && game.mode === 'bluff' ? renderSummary(game) : '';
  return (
    renderSettings(ctx, game, frozen, n) +
    renderOpponent(ctx, game, theirs, m) +
    summary +
    renderMyStage(ctx, game, mine) +
    renderMainButton(game, m)
  );
}

function stopTicker(): void {
  if (diceView.ticker !== null) {
    clearInterval(diceView.ticker);
    diceView.ticker = null;
  }
}

function writeCountdown(seconds: number): void {
  for (const id of ['countdownNum', 'btnCountdown']) {
    const el = document.getElementById(id);
    if (el) el.textContent = String(seconds);
  }
}

/** Starts, keeps or ends this device's countdown and roll sound; runs after every draw. */
export function diceCountdown(game: DiceGameData, device: Pick<ViewContext, 'isHost' | 'send'>): void {
  const rolling = game.phase === 'rolling';
  if (rolling && isNewRoll(game)) {
    const duration = countdownMs(game);
    diceView.countdownEnd = Date.now() + duration;
    void diceRollSound.startRolling(duration);
  } else if (!rolling && diceView.lastPhase === 'rolling') {
    diceView.countdownEnd = 0;
    diceRollSound.stopRolling(true);
  }
  diceView.lastPhase = game.phase;
  diceView.lastRound = game.round;

  // A redraw only replaces the ticker; the end time stays, so the count goes on without a jump.
  stopTicker();
  if (!rolling) return;
  const tick = () => {
    const left = diceView.countdownEnd - Date.now();
    writeCountdown(Math.max(0, Math.ceil(left / 1000)));
    if (left > 0) return;
    stopTicker();
    // Only the host's device ends the roll; a guest waits at 0 for the host's state.
    if (device.isHost) device.send({ type: 'FINISH_ROLL', playerName: COUNTDOWN_END_NAME });
  };
  diceView.ticker = setInterval(tick, TICK_MS);
}

let peekRelease: AbortController | null = null;

/** While the cups are down (or lifted), letting go anywhere, also outside the dice, covers them again. */
function armPeekRelease(game: DiceGameData, redraw: () => void): void {
  peekRelease?.abort();
  peekRelease = null;
  if (game.phase !== 'guessing' && !diceView.peeking) return;
  const release = new AbortController();
  peekRelease = release;
  const onRelease = () => {
    release.abort();
    if (peekRelease === release) peekRelease = null;
    if (diceView.peeking) {
      diceView.peeking = false;
      redraw();
    }
  };
  window.addEventListener('pointerup', onRelease, { once: true, signal: release.signal });
  window.addEventListener('pointercancel', onRelease, { once: true, signal: release.signal });
}

/** The host changes the settings while the room is unlocked and no roll runs. */
function settingsLive(ctx: ViewContext): boolean {
  const game = diceRecordOf(ctx.st.gameData);
  return ctx.isHost && !ctx.st.locked && game.phase !== 'rolling' && game.phase !== 'guessing';
}

const diceHandlers: readonly ViewHandler[] = [
  ...MODE_BUTTONS.map(([id, mode]) =>
    onClick('#' + id, (ctx) => {
      if (settingsLive(ctx)) ctx.send({ type: 'UPDATE_CONFIG', mode });
    }),
  ),
  {
    on: 'change',
    match: '#countRange',
    run: (ctx, el) => {
      if (settingsLive(ctx)) ctx.send({ type: 'UPDATE_CONFIG', diceCount: Number((el as HTMLInputElement).value) });
    },
  },
  onClick('#rollBtn', (ctx, el) => {
    (el as HTMLButtonElement).disabled = true;
    void diceRollSound.startRolling(diceRecordOf(ctx.st.gameData).countdownSec * 1000);
    ctx.send({ type: 'ROLL_ALL' });
  }),
  onClick('#revealBtn', (ctx) => {
    diceRollSound.stopRolling(true);
    ctx.send({ type: 'REVEAL_CUPS', playerName: ctx.myName });
  }),
  {
    on: 'pointerdown',
    match: '#myCupArea',
    run: (ctx, _el, ev) => {
      if (diceRecordOf(ctx.st.gameData).phase !== 'guessing') return;
      ev.preventDefault();
      if (!diceView.peeking) {
        diceView.peeking = true;
        ctx.redraw();
      }
    },
  },
];

/** The dice entry of the game-view table: the countdown runs across draws, the cups' release after each. */
export const diceGameView: GameView = {
  render: renderDiceView,
  drawn(ctx: ViewContext): void {
    const game = diceRecordOf(ctx.st.gameData);
    diceCountdown(game, ctx);
    armPeekRelease(game, ctx.redraw);
  },
  handlers: diceHandlers,
};
