// DreamView: the deck bar, the notice, the table with the seats in two columns
// around the public card and my own hole card, the peek and deal buttons, and
// the dealer, rename and seat-order dialogs.
import { cutName } from '../../room/player-id';
import type { RoomPlayer } from '../../room/types';
import { escapeHtml } from '../../shell/escape';
import { dreamView } from './view-state';
import { setMyName } from '../../session/session';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { dealSound, playDealSound, playEffect } from '../../sound';
import { renderCard } from '../card-markup';
import { dealerPicker, renameDialog, seatOrderDialog } from './dialogs';
import { syncSeats } from './seats';
import { initDreamGame, type DreamGameData } from './state';

const DECK_SIZE = 52;
const LOW_DECK = 6;
const RENAME_FOCUS_DELAY_MS = 30;
const PEEK_DING_HZ = 1046.5;
const OPEN_DING_HZ = 1318.5;
const COVER_DING_HZ = 880;

function own<T>(map: Record<string, T> | undefined, id: string): T | undefined {
  return map && Object.prototype.hasOwnProperty.call(map, id) ? map[id] : undefined;
}

/**
 * The record this device draws: the room's (or a fresh one before the first
 * state) with the seats synced on a copy, so the room state is left as it came.
 */
export function dreamRecordOf(ctx: ViewContext): DreamGameData {
  const data = ctx.st.gameData as Partial<DreamGameData> | null;
  const base = data && Array.isArray(data.deck) ? (data as DreamGameData) : initDreamGame(ctx.st.players);
  const game: DreamGameData = {
    ...base,
    seatOrder: Array.isArray(base.seatOrder) ? [...base.seatOrder] : [],
    hands: base.hands ?? {},
    peeked: base.peeked ?? {},
    wantSwap: base.wantSwap ?? {},
    opened: base.opened ?? {},
    lastDealtTargets: Array.isArray(base.lastDealtTargets) ? base.lastDealtTargets : [],
  };
  syncSeats(game, ctx.st.players);
  return game;
}

interface Me {
  id: string;
  isDealer: boolean;
  isHost: boolean;
  hasCard: boolean;
  peeked: boolean;
  opened: boolean;
}

function meOf(ctx: ViewContext, game: DreamGameData): Me {
  const id = ctx.myId;
  return {
    id,
    isDealer: !!game.dealerId && game.dealerId === id,
    isHost: ctx.isHost,
    hasCard: !!own(game.hands, id),
    peeked: !!own(game.peeked, id),
    opened: !!own(game.opened, id),
  };
}

/** The deal sound and the fly-in of the new cards, once per deal on every device. */
function runDealEffects(game: DreamGameData, myId: string): void {
  const seq = Number(game.dealSeq) || 0;
  if (seq === 0 || seq === dreamView.lastDealSeq) return;
  dreamView.lastDealSeq = seq;
  if (game.lastDealtTargets.includes(myId)) {
    dreamView.covered = false;
    dreamView.holding = false;
    dreamView.dealAnimating = true;
  }
  dreamView.publicAnimating = !!game.lastDealtPublic;
  playDealSound(Number(game.lastDealCount) || 1);
}

/** The hole card lies face up while opened, or after a peek unless covered and not held. */
function showsMyCard(me: Me): boolean {
  return me.hasCard && (me.opened || (me.peeked && (!dreamView.covered || dreamView.holding)));
}

function seatedPlayers(ctx: ViewContext, game: DreamGameData): Array<{ player: RoomPlayer; index: number }> {
  const out: Array<{ player: RoomPlayer; index: number }> = [];
  game.seatOrder.forEach((id, index) => {
    const player = ctx.st.players.find((p) => p.id === id);
    if (player) out.push({ player, index });
  });
  return out;
}

function renderDeckBar(game: DreamGameData, me: Me): string {
  const dealt = Number(game.dealtCount) || 0;
  const left = DECK_SIZE - dealt;
  const leftCls = left <= LOW_DECK ? ' class="team-red-text"' : '';
  const buttons =
    (me.isDealer && game.hasDealtFirst ? '<button id="djResetDeckBtn" type="button" class="btn small">洗新牌</button>' : '') +
    (me.isHost ? '<button id="djSeatOrderBtn" type="button" class="btn small">排座</button>' : '') +
    (me.isDealer ? '<button id="djTransferBtn" type="button" class="btn small primary">换庄</button>' : '');
  return (
    `<div class="dj-deck-bar"><span class="dj-deck-count">共 <b>${DECK_SIZE}</b> 张 · 已发 <b>${escapeHtml(dealt)}</b>` +
    ` · 剩 <b${leftCls}>${escapeHtml(left)}</b> 张</span><span class="dj-deck-btns">${buttons}</span></div>`
  );
}

function renderSeat(game: DreamGameData, me: Me, player: RoomPlayer, left: boolean): string {
  const id = player.id;
  const mine = id === me.id;
  const card = own(game.hands, id);
  const opened = !!own(game.opened, id);
  const peeked = !!own(game.peeked, id);
  const name = mine
    ? `<span id="djRenameMeBtn" class="dj-seat-name is-me">${escapeHtml(player.name)}</span>`
    : `<span class="dj-seat-name">${escapeHtml(player.name)}</span>`;
  const dealer = id === game.dealerId ? '<span class="dj-dealer-red">(庄家)</span>' : '';
  const shown =
    opened && card
      ? `<span class="dj-opened-card ${card.color === 'red' ? 'suit-red' : 'suit-black'}">${escapeHtml(card.label)}${escapeHtml(card.symbol)}</span>`
      : '';
  const dot = peeked
    ? '<span class="dj-status-dot is-peeked">已看牌</span>'
    : '<span class="dj-status-dot is-blind">闷牌</span>';

  const swapOn = !!own(game.wantSwap, id);
  const canSwap = mine && game.hasDealtFirst;
  const canOpen = me.isDealer && !mine && !!card && !opened;
  const pid = escapeHtml(id);
  const swap =
    `<button type="button" class="dj-mini-btn${swapOn ? ' is-swap-on' : ''}" data-dj-swap="${pid}"${canSwap ? '' : ' disabled'}>换牌</button>`;
  const open =
    `<button type="button" class="dj-mini-btn${opened ? ' is-open-on' : ''}" data-dj-open="${pid}"${canOpen ? '' : ' disabled'}>开牌</button>`;
  return (
    `<div class="dj-seat-row ${left ? 'dj-side-left' : 'dj-side-right'}">` +
    `<div class="dj-seat-top"><span class="dj-seat-label">${name}${dealer}${shown}</span>${dot}</div>` +
    `<div class="dj-seat-btns dj-two-btns">${left ? swap + open : open + swap}</div></div>`
  );
}

function renderCentre(game: DreamGameData, me: Me): string {
  const deckEmpty = game.deck.length === 0;
  const pub = game.publicCard
    ? renderCard(game.publicCard, { size: 'dj-xl' })
    : '<div class="dj-card-placeholder">等待发牌</div>';
  const holdZone = me.hasCard && me.peeked && !me.opened && dreamView.covered;
  const myCard = me.hasCard
    ? renderCard(own(game.hands, me.id), { size: 'dj-xl', hidden: !showsMyCard(me) })
    : '<div class="dj-card-placeholder">等待发牌</div>';
  let hint = '';
  if (holdZone) hint = '（长按偷看）';
  else if (me.hasCard && me.peeked && !me.opened) hint = '（点牌盖住）';
  return (
    '<div class="dj-center-table">' +
    `<div class="dj-public-half"><div class="dj-half-label">公共牌</div><div class="dj-public-row">` +
    `<div class="dj-deck-3d${deckEmpty ? ' is-empty' : ''}"></div>` +
    `<div class="dj-card-wrap${dreamView.publicAnimating ? ' dj-fly-public' : ''}">${pub}</div></div></div>` +
    `<div id="djMyCardHalf" class="dj-hole-half${holdZone ? ' is-hold-peek-zone' : ''}">` +
    `<div class="dj-card-wrap${dreamView.dealAnimating ? ' dj-fly-hand' : ''}">${myCard}</div>` +
    `<div class="dj-half-label">我的手牌${hint}</div></div></div>`
  );
}

function renderTable(ctx: ViewContext, game: DreamGameData, me: Me): string {
  const seated = seatedPlayers(ctx, game);
  const column = (even: boolean) =>
    seated
      .filter((s) => (s.index % 2 === 0) === even)
      .map((s) => renderSeat(game, me, s.player, even))
      .join('');
  return (
    '<div class="dj-table-layout">' +
    `<div class="dj-seat-col dj-col-left">${column(true)}</div>` +
    renderCentre(game, me) +
    `<div class="dj-seat-col dj-col-right">${column(false)}</div></div>`
  );
}

function renderBottom(game: DreamGameData, me: Me): string {
  const peek = me.peeked
    ? '<button id="djPeekBtn" type="button" class="btn" disabled>👁 已看牌（点牌面盖住 / 长按偷看）</button>'
    : `<button id="djPeekBtn" type="button" class="btn${me.hasCard ? ' primary' : ''}"${me.hasCard ? '' : ' disabled'}>👁 看牌</button>`;
  const deal = me.isDealer
    ? `<button id="djDealBtn" type="button" class="btn primary mega-btn">${game.hasDealtFirst ? '🃏 补牌 / 发下一轮' : '🃏 发牌（开始）'}</button>`
    : '<button id="djDealBtn" type="button" class="btn mega-btn rolling-locked-btn" disabled>⏳ 等待庄家发牌</button>';
  return `<div class="dj-bottom-controls">${peek}${deal}</div>`;
}

function renderDialogs(ctx: ViewContext, game: DreamGameData, me: Me): string {
  // A dialog that this device may no longer use is closed rather than kept for later.
  if (!me.isDealer) dreamView.dealerPickerOpen = false;
  if (!me.isHost) dreamView.seatOrderOpen = false;
  const seated = seatedPlayers(ctx, game).map((s) => s.player);
  return (
    (dreamView.dealerPickerOpen ? dealerPicker(seated, me.id) : '') +
    (dreamView.renameOpen ? renameDialog(renameDraft ?? ctx.myName) : '') +
    (dreamView.seatOrderOpen ? seatOrderDialog(seated, dreamView.swapFirstId) : '')
  );
}

export function renderDreamView(ctx: ViewContext): string {
  const game = dreamRecordOf(ctx);
  runDealEffects(game, ctx.myId);
  const me = meOf(ctx, game);
  return (
    renderDeckBar(game, me) +
    (game.notice ? `<div class="dj-notice-line">${escapeHtml(game.notice)}</div>` : '') +
    renderTable(ctx, game, me) +
    renderBottom(game, me) +
    renderDialogs(ctx, game, me)
  );
}

/**
 * What has been typed into the open rename dialog. The page is redrawn on every
 * state that arrives, so the typed text is kept here rather than in the input.
 */
let renameDraft: string | null = null;

function takeRename(ctx: ViewContext): void {
  const input = document.getElementById('djRenameInput') as HTMLInputElement | null;
  const name = cutName((input?.value ?? '').trim());
  dreamView.renameOpen = false;
  renameDraft = null;
  if (name) {
    setMyName(name);
    ctx.send({ type: 'DJ_RENAME', name });
  }
  ctx.redraw();
}

function swapPick(ctx: ViewContext, id: string): void {
  const first = dreamView.swapFirstId;
  if (first === null) dreamView.swapFirstId = id;
  else if (first === id) dreamView.swapFirstId = null;
  else {
    dreamView.swapFirstId = null;
    ctx.send({ type: 'DJ_SWAP_SEATS', idA: first, idB: id });
  }
  ctx.redraw();
}

/** How the window-wide release redraws: the latest drawing's. */
let releaseRedraw: () => void = () => {};
let releaseInstalled = false;

/**
 * One window-wide release for the hold-to-peek card, installed once. It redraws
 * only while the card is held: a redraw on every release would replace the
 * tapped element before its click arrives.
 */
function installHoldRelease(): void {
  if (releaseInstalled || typeof window === 'undefined') return;
  releaseInstalled = true;
  const release = () => {
    if (!dreamView.holding) return;
    dreamView.holding = false;
    releaseRedraw();
  };
  window.addEventListener('pointerup', release);
  window.addEventListener('pointercancel', release);
}

/** My card can be covered and peeked at: dealt, looked at, not opened. */
function myCardLive(ctx: ViewContext): boolean {
  const me = meOf(ctx, dreamRecordOf(ctx));
  return me.hasCard && me.peeked && !me.opened;
}

/** A change of the view's own state, then a redraw. */
const redrawAfter =
  (change: () => void) =>
  (ctx: ViewContext): void => {
    change();
    ctx.redraw();
  };

const dreamHandlers: readonly ViewHandler[] = [
  onClick('#djDealBtn', (ctx) => {
    if (!meOf(ctx, dreamRecordOf(ctx)).isDealer) return;
    dealSound.unlock();
    ctx.send({ type: 'DJ_DEAL' });
  }),
  onClick('#djResetDeckBtn', (ctx) => ctx.send({ type: 'DJ_RESET_DECK' })),
  onClick('#djPeekBtn', (ctx) => {
    dreamView.covered = false;
    dreamView.holding = false;
    dealSound.playDing(PEEK_DING_HZ);
    ctx.send({ type: 'DJ_PEEK' });
  }),
  onClick('[data-dj-swap]', (ctx) => {
    playEffect('safe');
    ctx.send({ type: 'DJ_TOGGLE_SWAP' });
  }),
  onClick('[data-dj-open]', (ctx, btn) => {
    dealSound.playDing(OPEN_DING_HZ);
    ctx.send({ type: 'DJ_OPEN_PLAYER', targetId: btn.dataset.djOpen ?? '' });
  }),
  onClick('#djTransferBtn', redrawAfter(() => (dreamView.dealerPickerOpen = true))),
  onClick('#closeDjDealerBtn', redrawAfter(() => (dreamView.dealerPickerOpen = false))),
  onClick('[data-pick-dealer]', (ctx, btn) => {
    dreamView.dealerPickerOpen = false;
    playEffect('safe');
    ctx.send({ type: 'DJ_TRANSFER_DEALER', targetId: btn.dataset.pickDealer ?? '' });
    ctx.redraw();
  }),
  onClick('#djRenameMeBtn', (ctx) => {
    renameDraft = null;
    dreamView.renameOpen = true;
    ctx.redraw();
    setTimeout(() => {
      const input = document.getElementById('djRenameInput') as HTMLInputElement | null;
      input?.focus();
      input?.select();
    }, RENAME_FOCUS_DELAY_MS);
  }),
  onClick(
    '#djRenameCancelBtn',
    redrawAfter(() => {
      dreamView.renameOpen = false;
      renameDraft = null;
    }),
  ),
  onClick('#djRenameSaveBtn', (ctx) => takeRename(ctx)),
  { on: 'input', match: '#djRenameInput', run: (_ctx, el) => (renameDraft = (el as HTMLInputElement).value) },
  {
    on: 'keydown',
    match: '#djRenameInput',
    run: (ctx, _el, ev) => {
      if ((ev as KeyboardEvent).key === 'Enter') takeRename(ctx);
    },
  },
  onClick(
    '#djSeatOrderBtn',
    redrawAfter(() => {
      dreamView.seatOrderOpen = true;
      dreamView.swapFirstId = null;
    }),
  ),
  onClick(
    '#closeSeatOrderBtn',
    redrawAfter(() => {
      dreamView.seatOrderOpen = false;
      dreamView.swapFirstId = null;
    }),
  ),
  onClick('[data-swap-pid]', (ctx, btn) => swapPick(ctx, btn.dataset.swapPid ?? '')),
  onClick('#djMyCardHalf', (ctx) => {
    if (!myCardLive(ctx) || dreamView.covered) return;
    dreamView.covered = true;
    dreamView.holding = false;
    dealSound.playDing(COVER_DING_HZ);
    ctx.redraw();
  }),
  {
    on: 'pointerdown',
    match: '#djMyCardHalf',
    run: (ctx, _el, ev) => {
      if (!myCardLive(ctx) || !dreamView.covered) return;
      ev.preventDefault();
      dreamView.holding = true;
      ctx.redraw();
    },
  },
];

export const DreamView: GameView = {
  render: renderDreamView,
  drawn(ctx: ViewContext): void {
    // The fly-in classes belong to the one drawing that follows a deal.
    dreamView.dealAnimating = false;
    dreamView.publicAnimating = false;
    releaseRedraw = ctx.redraw;
    if (myCardLive(ctx)) installHoldRelease();
  },
  handlers: dreamHandlers,
};
