// RouletteView: the round header with the host's settings, the players in turn
// order, the banner, the bomb with its wires as buttons, and the bottom button.
import type { RoomPlayer } from '../../room/types';
import { escapeHtml } from '../../shell/escape';
import { rouletteView } from './view-state';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { dealSound, getEffectsContext, playWireBlast, playWireSnip } from '../../sound';
import { initRouletteGame, type RouletteGameData, type Wire } from './state';

const WIRE_CHOICES = [6, 8, 10] as const;
const BLAST_VIBRATION = [180, 70, 260];
const UNKNOWN_NAME = '酒友';
const UNKNOWN_OPPONENT = '对手';

/** Colours go into a style attribute: only plain hex and rgb(a) values pass. */
const CSS_COLOR = /^(#[0-9a-fA-F]{3,8}|rgba?\(\s*[\d.]+\s*,\s*[\d.]+\s*,\s*[\d.]+\s*(,\s*[\d.]+\s*)?\))$/;

function cssColor(value: unknown, fallback: string): string {
  return typeof value === 'string' && CSS_COLOR.test(value) ? value : fallback;
}

export function rouletteRecordOf(ctx: ViewContext): RouletteGameData {
  const data = ctx.st.gameData as Partial<RouletteGameData> | null;
  return data && Array.isArray(data.wires) ? (data as RouletteGameData) : initRouletteGame(ctx.st.players);
}

interface Derived {
  exploded: boolean;
  myTurn: boolean;
  turnPlayer: RoomPlayer | undefined;
  safeLeft: number;
  hostControls: boolean;
}

function derive(ctx: ViewContext, game: RouletteGameData): Derived {
  const players = ctx.st.players;
  const exploded = game.phase === 'exploded';
  const solo = players.length <= 1;
  return {
    exploded,
    myTurn: !exploded && (solo || game.turnPlayerId === ctx.myId),
    turnPlayer: players.find((p) => p.id === game.turnPlayerId) ?? players[0],
    safeLeft: game.wires.filter((w) => !w.cut && !w.isBomb).length,
    hostControls: ctx.isHost && !ctx.st.locked,
  };
}

function vibrate(pattern: number[]): void {
  try {
    navigator.vibrate?.(pattern);
  } catch {
    // a device without vibration just stays still
  }
}

/** The event's sound, once per event on every device, however often it redraws. */
export function playRouletteEffects(game: RouletteGameData): void {
  const seq = Number(game.actionSeq) || 0;
  if (seq === 0 || seq === rouletteView.lastActionSeq) return;
  rouletteView.lastActionSeq = seq;
  if (game.lastEventType === 'safe') {
    playWireSnip();
  } else if (game.lastEventType === 'boom') {
    playWireBlast();
    vibrate(BLAST_VIBRATION);
  }
}

function renderHeader(ctx: ViewContext, game: RouletteGameData, d: Derived): string {
  const info =
    `<span class="small">第 <b>${escapeHtml(game.round)}</b> 局 · 暗藏 <b>${escapeHtml(game.bombCount)}</b>` +
    ` 根引爆线 · 剩 <b>${d.safeLeft}</b> 根安全线</span>`;
  let side: string;
  if (d.hostControls) {
    const wires = WIRE_CHOICES.map(
      (n) =>
        `<button type="button" class="btn small${game.wireCount === n ? ' primary' : ''}" data-rl-wires="${n}">${n}线</button>`,
    ).join('');
    const two = game.bombCount === 2;
    const bombs = `<button type="button" class="btn small${two ? ' danger' : ''}" data-rl-bombs="${two ? 1 : 2}">${two ? '💣双雷' : '💣单雷'}</button>`;
    side = `<div class="rl-cfg">${wires}${bombs}</div>`;
  } else {
    side = `<span class="small muted">${ctx.st.players.length}/20人同桌</span>`;
  }
  return `<div class="card compact-card rl-header"><div class="row-between">${info}${side}</div></div>`;
}

function renderStrip(ctx: ViewContext, game: RouletteGameData, d: Derived): string {
  const chips = ctx.st.players.map((p, i) => {
    let cls = '';
    let mark = '';
    if (!d.exploded && d.turnPlayer?.id === p.id) {
      cls = ' is-turn';
      mark = '✂️';
    } else if (d.exploded && p.id === game.loserId) {
      cls = ' is-boom';
      mark = '💥';
    }
    const me = p.id === ctx.myId ? '(我)' : '';
    return (
      `<span class="rl-seat-chip${cls}"><span class="rl-seat-num">${i + 1}</span>` +
      `<span class="rl-seat-name">${escapeHtml(p.name)}${me}</span>${mark}</span>`
    );
  });
  return `<div class="rl-players-strip">${chips.join('')}</div>`;
}

function renderBanner(game: RouletteGameData, d: Derived): string {
  let text: string;
  if (d.exploded) {
    text = `💥 轰隆！【${escapeHtml(game.loserName || UNKNOWN_NAME)}】剪断了引爆线（${escapeHtml(game.lastWireLabel)}），立即喝罚！`;
  } else if (d.myTurn) {
    text = '✂️ <b>轮到你剪线了！</b>请点击下方任意一根未剪断的彩色引线';
  } else {
    text = `⏳ 等待 <b>${escapeHtml(d.turnPlayer?.name ?? UNKNOWN_NAME)}</b> 选择要剪断的引线...`;
  }
  return `<div class="wheel-result-banner${d.exploded ? ' is-hit rl-boom-banner' : ''}">${text}</div>`;
}

function renderStage(game: RouletteGameData, d: Derived): string {
  const led = d.exploded ? '💥 BOOM!' : `💣 ${d.safeLeft} SAFE`;
  let line: string;
  if (d.exploded) line = '引信已引爆 · 全线底牌已公开';
  else if (game.lastEventType === 'safe' && game.lastActorName)
    line = `✅ ${escapeHtml(game.lastActorName)} 剪断了${escapeHtml(game.lastWireLabel)}，安全过关！`;
  else line = '挑一根引线，生死有命';
  return (
    `<div class="card rl-bomb-stage${d.exploded ? ' is-exploded' : ''}">` +
    `<div class="rl-bomb-core"><span class="rl-bomb-led">${led}</span></div>` +
    `<div class="small muted rl-stage-line">${line}</div></div>`
  );
}

function renderWire(wire: Wire, d: Derived): string {
  const clickable = !d.exploded && !wire.cut && d.myTurn;
  const cls =
    'rl-wire-btn' +
    (wire.cut ? ' is-cut' : '') +
    (wire.cut && wire.isBomb ? ' is-bomb-hit' : '') +
    (clickable ? ' is-clickable' : '');
  let meta: string;
  if (wire.cut && wire.isBomb) meta = `💥 ${escapeHtml(wire.cutByName)} 引爆`;
  else if (wire.cut) meta = `✅ ${escapeHtml(wire.cutByName)} 安全`;
  else if (clickable) meta = '点击剪断';
  else meta = '未剪';
  const style = `--wire-color: ${cssColor(wire.color, '#9ca3af')}; --wire-glow: ${cssColor(wire.glow, 'transparent')};`;
  return (
    `<button type="button" class="${cls}" data-cut-wire="${escapeHtml(wire.id)}"${clickable ? '' : ' disabled'}>` +
    `<span class="rl-wire-line"><span class="rl-wire-terminal left"></span>` +
    `<span class="rl-wire-cable" style="${style}">${wire.cut ? '<span class="rl-cut-gap">⚡</span>' : ''}</span>` +
    `<span class="rl-wire-terminal right"></span></span>` +
    `<span class="rl-wire-meta"><b>${escapeHtml(wire.label)}</b><span class="small">${meta}</span></span></button>`
  );
}

function renderBottom(d: Derived): string {
  let button: string;
  if (d.exploded) {
    button = '<button id="rouletteNextRoundBtn" type="button" class="btn primary mega-btn">🔄 再来一局（重新埋雷）</button>';
  } else if (d.myTurn) {
    button = '<button type="button" class="btn primary mega-btn" disabled>✂️ 请在上方选择一根引线剪断</button>';
  } else {
    button =
      `<button type="button" class="btn mega-btn rolling-locked-btn" disabled>⏳ 等待 ` +
      `${escapeHtml(d.turnPlayer?.name ?? UNKNOWN_OPPONENT)} 剪线中...</button>`;
  }
  return `<div class="bottom-actions">${button}</div>`;
}

export function renderRouletteView(ctx: ViewContext): string {
  const game = rouletteRecordOf(ctx);
  playRouletteEffects(game);
  const d = derive(ctx, game);
  return (
    renderHeader(ctx, game, d) +
    renderStrip(ctx, game, d) +
    renderBanner(game, d) +
    renderStage(game, d) +
    `<div class="rl-wires-grid">${game.wires.map((w) => renderWire(w, d)).join('')}</div>` +
    renderBottom(d)
  );
}

const rouletteHandlers: readonly ViewHandler[] = [
  onClick('[data-cut-wire]', (ctx, el) => {
    const btn = el as HTMLButtonElement;
    if (rouletteRecordOf(ctx).phase !== 'playing' || btn.disabled) return;
    btn.disabled = true;
    getEffectsContext();
    dealSound.unlock();
    ctx.send({ type: 'ROULETTE_CUT_WIRE', wireId: Number(btn.dataset.cutWire) });
  }),
  onClick('[data-rl-wires]', (ctx, btn) => {
    const game = rouletteRecordOf(ctx);
    ctx.send({ type: 'ROULETTE_CONFIG', wireCount: Number(btn.dataset.rlWires), bombCount: game.bombCount || 1 });
  }),
  onClick('[data-rl-bombs]', (ctx, btn) => {
    const game = rouletteRecordOf(ctx);
    ctx.send({ type: 'ROULETTE_CONFIG', wireCount: game.wireCount || 8, bombCount: Number(btn.dataset.rlBombs) });
  }),
  onClick('#rouletteNextRoundBtn', (ctx) => {
    getEffectsContext();
    ctx.send({ type: 'ROULETTE_NEW_ROUND' });
  }),
];

export const RouletteView: GameView = { render: renderRouletteView, handlers: rouletteHandlers };
