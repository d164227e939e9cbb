// PokerView: the card table seen from one device. The opponent's zone on top,
// the own hand on a felt below, the actions at the bottom. Every device holds
// the whole record; this view alone hides the opponent's cards until the hand
// is revealed, and covers the own hand by flags that live on this device.
import { escapeHtml } from '../../shell/escape';
import { cardView, uncoverCardHands } from './view-state';
import { onClick, type GameView, type ViewHandler } from '../game-view';
import type { ViewContext } from '../view-context';
import { dealSound, playDealSound, playEffect } from '../../sound';
import type { Card } from '../cards';
import { initPokerGame, pokerSubModes, type PokerGameData } from './state';
import { blackjackParts, oldMaidParts, zhajinhuaParts, type Seat, type TableParts } from './tables';

export { renderCard } from '../card-markup';

const END_OF_HAND_DING = 1174.66;
const PEEK_DING = 1046.5;
const REVEAL_DING = 1318.5;
const COVER_DING = 880;

export function pokerRecordOf(gameData: unknown): PokerGameData {
  const usable = !!gameData && typeof gameData === 'object' && !!(gameData as { subMode?: unknown }).subMode;
  return usable ? (gameData as PokerGameData) : initPokerGame();
}

function cardsIn(map: Record<string, Card[]> | undefined, id: string | null): Card[] {
  const hand = id ? map?.[id] : undefined;
  return Array.isArray(hand) ? hand : [];
}

/** Sounds and flag resets that happen once per event, however often the screen redraws. */
function runRenderEffects(game: PokerGameData): void {
  if (game.round !== cardView.lastRound) uncoverCardHands();
  if (game.dealSeq !== 0 && game.dealSeq !== cardView.lastDealSeq) {
    cardView.lastDealSeq = game.dealSeq;
    playDealSound(game.lastDealCount || 1);
  } else if ((game.phase === 'revealed' || game.phase === 'folded') && cardView.lastPhase === 'playing') {
    dealSound.playDing(END_OF_HAND_DING);
  }
  cardView.lastPhase = game.phase;
  cardView.lastRound = game.round;
}

function renderSettings(ctx: ViewContext, game: PokerGameData): string {
  const frozen = ctx.st.locked || game.phase === 'playing';
  const readOnly = !ctx.isHost || frozen;
  const buttons = pokerSubModes
    .map(
      (m) =>
        `<button class="poker-sub-btn${game.subMode === m.id ? ' active' : ''}" data-sub="${m.id}"` +
        `${readOnly ? ' disabled' : ''}>${m.name}</button>`,
    )
    .join('');
  const toggle =
    game.subMode === 'zhajinhua'
      ? '<div class="row-between small"><span class="muted">特殊规则：非同花 235 吃豹子</span>' +
        `<input type="checkbox" id="poker235Toggle"${readOnly ? ' class="readonly-bright-check"' : ''}` +
        `${game.special235 ? ' checked' : ''}></div>`
      : '';
  return (
    `<div class="card compact-card${frozen ? ' is-disabled' : ''}">` +
    `<div class="seg seg-mode-big">${buttons}</div>${toggle}</div>`
  );
}

function partsFor(ctx: ViewContext, game: PokerGameData): TableParts {
  const oppId = ctx.opponent?.id ?? null;
  const seat: Seat = {
    game,
    ctx,
    myId: ctx.myId,
    oppId,
    myCards: cardsIn(game.hands, ctx.myId),
    oppCards: cardsIn(game.hands, oppId),
  };
  if (game.subMode === 'blackjack') return blackjackParts(seat);
  if (game.subMode === 'oldmaid') return oldMaidParts(seat);
  return zhajinhuaParts(seat);
}

function renderOpponent(ctx: ViewContext, parts: TableParts): string {
  const name = ctx.opponent
    ? `<span class="player-name ${ctx.oppTeamClass}">${escapeHtml(ctx.opponent.name)}</span>`
    : `<span class="player-name muted">等待${ctx.oppRoleTag}加入...</span>`;
  return (
    `<div class="card compact-card poker-opp-zone${parts.oppZoneClass}">` +
    `<div class="player-header-grid"><div class="hdr-left">${name}</div>` +
    `<div class="hdr-center">${parts.oppStatus}</div><div class="hdr-right"></div></div>` +
    `<div class="poker-cards-row${parts.oppRowClass}">${parts.oppCards}</div></div>`
  );
}

function renderMyStage(ctx: ViewContext, parts: TableParts): string {
  const id = parts.feltId ? ` id="${parts.feltId}"` : '';
  return (
    '<div class="my-stage-wrapper poker-my-stage">' +
    '<div class="stage-top-edge player-header-grid">' +
    `<div class="hdr-left"><span class="player-name ${ctx.myTeamClass}">${escapeHtml(ctx.myName)}</span></div>` +
    `<div class="hdr-center">${parts.myStatus}</div><div class="hdr-right">${parts.myRight}</div></div>` +
    `<div${id} class="poker-my-felt${parts.holdZone ? ' is-hold-peek-zone' : ''}">${parts.feltContent}</div>` +
    '</div>'
  );
}

export function renderPokerView(ctx: ViewContext): string {
  const game = pokerRecordOf(ctx.st.gameData);
  runRenderEffects(game);
  const parts = partsFor(ctx, game);
  const event =
    game.subMode === 'oldmaid' && game.lastEvent
      ? `<div class="om-event-bar">${escapeHtml(game.lastEvent)}</div>`
      : '';
  return (
    renderSettings(ctx, game) +
    renderOpponent(ctx, parts) +
    event +
    renderMyStage(ctx, parts) +
    `<div class="bottom-actions">${parts.actions}</div>`
  );
}

// ---- Handlers ---------------------------------------------------------------

type HoldFlag = 'zjhHolding' | 'bjHolding';
type CoverFlag = 'zjhCovered' | 'bjCovered';

let pendingRelease: (() => void) | null = null;

/** A hold that began on the felt ends on the next pointer up or cancel anywhere in the window. */
function releaseOnNextPointerUp(flag: HoldFlag, redraw: () => void): void {
  if (pendingRelease) return;
  const release = () => {
    window.removeEventListener('pointerup', release);
    window.removeEventListener('pointercancel', release);
    pendingRelease = null;
    if (cardView[flag]) {
      cardView[flag] = false;
      redraw();
    }
  };
  pendingRelease = release;
  window.addEventListener('pointerup', release);
  window.addEventListener('pointercancel', release);
}

function startHold(event: Event, flag: HoldFlag, redraw: () => void): void {
  event.preventDefault();
  if (!cardView[flag]) {
    cardView[flag] = true;
    redraw();
  }
}

function endHold(event: Event, flag: HoldFlag, redraw: () => void): void {
  event.preventDefault();
  if (cardView[flag]) {
    cardView[flag] = false;
    redraw();
  }
}

/** The felts on which this device may cover its hand (tap) or peek under the cover (hold). */
const FELTS: ReadonlyArray<{ id: string; subMode: string; cover: CoverFlag; hold: HoldFlag; live: (game: PokerGameData, me: string) => boolean }> = [
  { id: 'pokerZjhCardArea', subMode: 'zhajinhua', cover: 'zjhCovered', hold: 'zjhHolding', live: (g, me) => g.peeked?.[me] === true },
  { id: 'pokerBjCardArea', subMode: 'blackjack', cover: 'bjCovered', hold: 'bjHolding', live: (g, me) => cardsIn(g.hands, me).length > 0 },
];

function feltOf(ctx: ViewContext, el: HTMLElement) {
  const game = pokerRecordOf(ctx.st.gameData);
  const felt = FELTS.find((f) => f.id === el.id);
  return felt && game.subMode === felt.subMode && game.phase === 'playing' && felt.live(game, ctx.myId) ? felt : null;
}

/** The host changes the sub-mode and its rule while the room is unlocked and no hand is in play. */
function settingsLive(ctx: ViewContext): boolean {
  return ctx.isHost && !ctx.st.locked && pokerRecordOf(ctx.st.gameData).phase !== 'playing';
}

const FELT_MATCH = FELTS.map((f) => '#' + f.id).join(', ');
const HOLD_BUTTON = '#pokerHoldPeekBtn';

const pokerHandlers: readonly ViewHandler[] = [
  onClick('.poker-sub-btn', (ctx, btn) => {
    if (settingsLive(ctx) && btn.dataset.sub !== pokerRecordOf(ctx.st.gameData).subMode) {
      ctx.send({ type: 'POKER_UPDATE_CONFIG', subMode: btn.dataset.sub });
    }
  }),
  {
    on: 'change',
    match: '#poker235Toggle',
    run: (ctx, el) => {
      if (settingsLive(ctx)) ctx.send({ type: 'POKER_UPDATE_CONFIG', special235: (el as HTMLInputElement).checked });
    },
  },
  onClick('#pokerDealBtn', (ctx) => {
    cardView.zjhCovered = false;
    cardView.bjCovered = false;
    dealSound.unlock();
    ctx.send({ type: 'POKER_DEAL' });
  }),
  onClick('#pokerPeekBtn', (ctx) => {
    cardView.zjhCovered = false;
    dealSound.playDing(PEEK_DING);
    ctx.send({ type: 'POKER_PEEK' });
  }),
  onClick('#pokerCoverBtn', (ctx) => {
    cardView.zjhCovered = true;
    cardView.zjhHolding = false;
    ctx.redraw();
  }),
  { on: 'pointerdown', match: HOLD_BUTTON, run: (ctx, _el, ev) => startHold(ev, 'zjhHolding', ctx.redraw) },
  ...['pointerup', 'pointerleave', 'pointercancel'].map(
    (on): ViewHandler => ({ on, match: HOLD_BUTTON, run: (ctx, _el, ev) => endHold(ev, 'zjhHolding', ctx.redraw) }),
  ),
  { on: 'contextmenu', match: HOLD_BUTTON, run: (_ctx, _el, ev) => ev.preventDefault() },
  onClick('#pokerFoldBtn', (ctx) => {
    playEffect('safe');
    ctx.send({ type: 'POKER_FOLD' });
  }),
  onClick('#pokerRevealBtn', (ctx) => {
    dealSound.playDing(REVEAL_DING);
    ctx.send({ type: 'POKER_REVEAL' });
  }),
  onClick(FELT_MATCH, (ctx, el) => {
    // The felt covers the hand on a tap while face up.
    const felt = feltOf(ctx, el);
    if (!felt || cardView[felt.cover]) return;
    cardView[felt.cover] = true;
    cardView[felt.hold] = false;
    dealSound.playDing(COVER_DING);
    ctx.redraw();
  }),
  {
    on: 'pointerdown',
    match: FELT_MATCH,
    run: (ctx, el, ev) => {
      // Once covered, the felt shows the hand while held.
      const felt = feltOf(ctx, el);
      if (!felt || !cardView[felt.cover]) return;
      releaseOnNextPointerUp(felt.hold, ctx.redraw);
      startHold(ev, felt.hold, ctx.redraw);
    },
  },
  onClick('#bjHitBtn', (ctx) => {
    cardView.bjCovered = false;
    dealSound.unlock();
    ctx.send({ type: 'POKER_BJ_HIT' });
  }),
  onClick('#bjStandBtn', (ctx) => {
    playEffect('safe');
    ctx.send({ type: 'POKER_BJ_STAND' });
  }),
  onClick('[data-draw-idx]', (ctx, el) => {
    playEffect('card');
    ctx.send({ type: 'POKER_OM_DRAW', cardIndex: Number(el.dataset.drawIdx) });
  }),
  onClick('#omShuffleBtn', (ctx) => {
    playEffect('card');
    ctx.send({ type: 'POKER_OM_SHUFFLE' });
  }),
];

export const pokerGameView: GameView = { render: renderPokerView, handlers: pokerHandlers };
