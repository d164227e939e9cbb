// BombView: the range setting, the two names, the arena with the closing
// range or the explosion, the last guesses, and the keypad or start button.
import type { RoomPlayer } from '../../room/types';
import { escapeHtml } from '../../shell/escape';
import { bombView } from './view-state';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { playEffect } from '../../sound';
import { BOMB_RANGES, DEFAULT_BOMB_RANGE, initBombGame, type BombGameData } from './state';

const MAX_INPUT_DIGITS = 3;
const HISTORY_SHOWN = 6;
const KEYS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'C', '0', '⌫'];

export function bombRecordOf(gameData: unknown): BombGameData {
  return gameData ? (gameData as BombGameData) : initBombGame({ maxRange: DEFAULT_BOMB_RANGE });
}

function teamClassOf(player: RoomPlayer): string {
  return player.isHost ? 'team-red-text' : 'team-blue-text';
}

interface Flags {
  playing: boolean;
  exploded: boolean;
  frozen: boolean;
  myTurn: boolean;
  valid: boolean;
}

function flagsOf(ctx: ViewContext, game: BombGameData): Flags {
  const playing = game.phase === 'playing';
  const myTurn =
    playing && (!game.turnPlayerId || game.turnPlayerId === ctx.myId || ctx.st.players.length < 2);
  const typed = Number(bombView.input);
  const valid =
    myTurn && bombView.input !== '' && Number.isInteger(typed) && typed > game.min && typed < game.max;
  return { playing, exploded: game.phase === 'exploded', frozen: ctx.st.locked || playing, myTurn, valid };
}

/** The explosion sounds once per explosion on every device, however often it redraws. */
function playExplosionOnce(game: BombGameData): void {
  if (game.phase === 'exploded' && bombView.lastPhase !== 'exploded') {
    playEffect('boom');
    bombView.input = '';
  }
  bombView.lastPhase = game.phase;
}

function renderSettings(ctx: ViewContext, game: BombGameData, frozen: boolean): string {
  const disabled = !ctx.isHost || frozen ? ' disabled' : '';
  const buttons = BOMB_RANGES.map(
    (r) =>
      `<button class="bomb-cfg-btn${game.maxRange === r ? ' active' : ''}" data-range="${r}"${disabled}>1~${r}</button>`,
  ).join('');
  return (
    `<div class="card compact-card${frozen ? ' is-disabled' : ''}"><div class="row-between">` +
    `<span class="small muted">数字范围</span><div class="seg seg-bomb-range">${buttons}</div></div></div>`
  );
}

function renderPlayers(ctx: ViewContext): string {
  const opp = ctx.opponent
    ? `<span class="player-name ${ctx.oppTeamClass}">${escapeHtml(ctx.opponent.name)}</span>`
    : `<span class="player-name muted">等待${ctx.oppRoleTag}加入...</span>`;
  return (
    `<div class="card compact-card bomb-players-bar row-between">${opp}<span class="bomb-vs-tag">VS</span>` +
    `<span class="player-name ${ctx.myTeamClass}">${escapeHtml(ctx.myName)}</span></div>`
  );
}

function rangeDisplay(lo: unknown, hi: unknown): string {
  return (
    `<div class="bomb-range-display"><span class="range-num">${escapeHtml(lo)}</span>` +
    `<span class="range-sep">~</span><span class="range-num">${escapeHtml(hi)}</span></div>`
  );
}

function renderHistory(game: BombGameData): string {
  const history = Array.isArray(game.history) ? game.history : [];
  if (history.length === 0) return '';
  const chips = history.slice(0, HISTORY_SHOWN).map((g) => {
    const boom = g.result === 'boom';
    const cls = boom ? 'chip-boom' : g.isHost ? 'chip-red' : 'chip-blue';
    return `<span class="bomb-chip ${cls}">${escapeHtml(g.value)}${boom ? '💥' : ''}</span>`;
  });
  return `<div class="bomb-history-row">${chips.join('')}</div>`;
}

function renderArena(ctx: ViewContext, game: BombGameData, flags: Flags): string {
  const players = ctx.st.players;
  let body: string;
  if (flags.exploded) {
    const loser = players.find((p) => p.id === game.loserId);
    const who = loser ? `<b class="${teamClassOf(loser)}">${escapeHtml(loser.name)}</b>` : '<b>中雷玩家</b>';
    body =
      `<div class="bomb-boom-icon">💥</div>` +
      `<div class="bomb-boom-title">炸弹引爆！数字就是 <span>${escapeHtml(game.bomb)}</span></div>` +
      `<div class="bomb-boom-sub">${who} 踩雷 · 罚酒一杯 🍺</div>`;
  } else if (flags.playing) {
    const turn = players.find((p) => p.id === game.turnPlayerId);
    const turnName = turn
      ? `<b class="${teamClassOf(turn)}">${escapeHtml(turn.name)}</b>`
      : `<b class="${ctx.myTeamClass}">${escapeHtml(ctx.myName)}</b>`;
    const typedBad = bombView.input !== '' && !flags.valid;
    const preview =
      bombView.input !== ''
        ? escapeHtml(bombView.input)
        : `请输入 ${escapeHtml(game.min + 1)} ~ ${escapeHtml(game.max - 1)}`;
    body =
      `<div class="bomb-turn-tip">当前回合：${turnName}${flags.myTurn ? '（轮到你报数）' : '（等待对方...）'}</div>` +
      rangeDisplay(game.min, game.max) +
      `<div class="bomb-input-preview${typedBad ? ' invalid' : ''}">${preview}</div>`;
  } else {
    body =
      `<div class="bomb-idle-icon">💣</div>` +
      rangeDisplay(1, game.maxRange) +
      `<div class="muted small">点击下方按钮随机埋下秘密数字炸弹</div>`;
  }
  return `<div class="card bomb-arena${flags.exploded ? ' bomb-exploded-shake' : ''}">${body}${renderHistory(game)}</div>`;
}

function renderKeypad(game: BombGameData, flags: Flags): string {
  const disabled = flags.myTurn ? '' : ' disabled';
  const keys = KEYS.map((k) => {
    const fn = k === 'C' || k === '⌫' ? ' kp-fn' : '';
    return `<button class="kp-btn${fn}" data-key="${k}"${disabled}>${k}</button>`;
  }).join('');
  let label: string;
  if (!flags.myTurn) label = '⏳ 等待对方报数...';
  else if (flags.valid) label = `💣 确认报数：${escapeHtml(bombView.input)}`;
  else label = `请输入 ${escapeHtml(game.min + 1)}~${escapeHtml(game.max - 1)}`;
  return (
    `<div class="bomb-keypad${flags.myTurn ? '' : ' is-disabled'}">${keys}</div>` +
    `<div class="bottom-actions"><button id="bombSubmitBtn" class="btn primary mega-btn"${flags.valid ? '' : ' disabled'}>` +
    `${label}</button></div>`
  );
}

function renderStart(flags: Flags): string {
  const label = flags.exploded ? '🔄 再埋一颗新炸弹' : '💣 开始数字炸弹';
  return `<div class="bottom-actions"><button id="bombStartBtn" class="btn primary mega-btn">${label}</button></div>`;
}

export function renderBombView(ctx: ViewContext): string {
  const game = bombRecordOf(ctx.st.gameData);
  playExplosionOnce(game);
  const flags = flagsOf(ctx, game);
  return (
    renderSettings(ctx, game, flags.frozen) +
    renderPlayers(ctx) +
    renderArena(ctx, game, flags) +
    (flags.playing ? renderKeypad(game, flags) : renderStart(flags))
  );
}

function pressKey(ctx: ViewContext, key: string): void {
  playEffect('key');
  if (key === 'C') {
    bombView.input = '';
  } else if (key === '⌫') {
    bombView.input = bombView.input.slice(0, -1);
  } else if (bombView.input.length < MAX_INPUT_DIGITS) {
    if (bombView.input === '' && key === '0') return;
    bombView.input += key;
  }
  ctx.redraw();
}

/** The host changes the range while the room is unlocked and no round runs. */
function settingsLive(ctx: ViewContext): boolean {
  return ctx.isHost && !ctx.st.locked && bombRecordOf(ctx.st.gameData).phase !== 'playing';
}

const bombHandlers: readonly ViewHandler[] = [
  onClick('.bomb-cfg-btn', (ctx, btn) => {
    if (settingsLive(ctx)) ctx.send({ type: 'BOMB_UPDATE_CONFIG', maxRange: Number(btn.dataset.range) });
  }),
  onClick('.kp-btn', (ctx, btn) => pressKey(ctx, btn.dataset.key ?? '')),
  onClick('#bombStartBtn', (ctx) => {
    bombView.input = '';
    playEffect('safe');
    ctx.send({ type: 'BOMB_START' });
  }),
  onClick('#bombSubmitBtn', (ctx) => {
    const game = bombRecordOf(ctx.st.gameData);
    const value = Number(bombView.input);
    if (bombView.input === '' || !(value > game.min && value < game.max)) return;
    bombView.input = '';
    playEffect('safe');
    ctx.send({ type: 'BOMB_GUESS', value });
  }),
];

export const bombGameView: GameView = { render: renderBombView, handlers: bombHandlers };
