// PokerView: the card table seen from one device. The opponent's zone on top,
// the own hand on a felt below, the actions at the bottom. Every device holds
// the whole record; this view alone hides the opponent's cards until the hand
// is revealed, and covers the own hand by flags that live on this device.
import { escapeHtml } from '../../shell/escape';
import { cardView, uncoverCardHands } from './view-state';
import type { ViewContext } from '../view-context';
import { dealSound, playDealSound, playEffect } from '../../sound';
import type { Card } from '../cards';
import { initPokerGame, pokerSubModes, type PokerGameData } from './state';
import { blackjackParts, oldMaidParts, zhajinhuaParts, type Seat, type TableParts } from './tables';

export { renderCard } from './card-markup';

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

/** The felt covers the hand on a tap while face up, and shows it while held once covered. */
function bindFelt(felt: HTMLElement | null, cover: CoverFlag, hold: HoldFlag, redraw: () => void): void {
  if (!felt) return;
  if (!cardView[cover]) {
    felt.addEventListener('click', () => {
      cardView[cover] = true;
      cardView[hold] = false;
      dealSound.playDing(COVER_DING);
      redraw();
    });
  } else {
    felt.addEventListener('pointerdown', (e) => {
      releaseOnNextPointerUp(hold, redraw);
      startHold(e, hold, redraw);
    });
  }
}

function onClick(id: string, handler: () => void): void {
  document.getElementById(id)?.addEventListener('click', handler);
}

export function bindPokerView(ctx: ViewContext): void {
  const game = pokerRecordOf(ctx.st.gameData);
  const playing = game.phase === 'playing';
  const me = ctx.myId;
  const { send, redraw } = ctx;

  if (ctx.isHost && !ctx.st.locked && !playing) {
    document.querySelectorAll<HTMLButtonElement>('.poker-sub-btn').forEach((btn) => {
      btn.addEventListener('click', () => {
        if (btn.dataset.sub !== game.subMode) send({ type: 'POKER_UPDATE_CONFIG', subMode: btn.dataset.sub });
      });
    });
    const toggle = document.getElementById('poker235Toggle') as HTMLInputElement | null;
    toggle?.addEventListener('change', () => send({ type: 'POKER_UPDATE_CONFIG', special235: toggle.checked }));
  }

  onClick('pokerDealBtn', () => {
    cardView.zjhCovered = false;
    cardView.bjCovered = false;
    dealSound.unlock();
    send({ type: 'POKER_DEAL' });
  });
  onClick('pokerPeekBtn', () => {
    cardView.zjhCovered = false;
    dealSound.playDing(PEEK_DING);
    send({ type: 'POKER_PEEK' });
  });
  onClick('pokerCoverBtn', () => {
    cardView.zjhCovered = true;
    cardView.zjhHolding = false;
    redraw();
  });
  const holdBtn = document.getElementById('pokerHoldPeekBtn');
  if (holdBtn) {
    holdBtn.addEventListener('pointerdown', (e) => startHold(e, 'zjhHolding', redraw));
    for (const type of ['pointerup', 'pointerleave', 'pointercancel']) {
      holdBtn.addEventListener(type, (e) => endHold(e, 'zjhHolding', redraw));
    }
    holdBtn.addEventListener('contextmenu', (e) => e.preventDefault());
  }
  onClick('pokerFoldBtn', () => {
    playEffect('safe');
    send({ type: 'POKER_FOLD' });
  });
  onClick('pokerRevealBtn', () => {
    dealSound.playDing(REVEAL_DING);
    send({ type: 'POKER_REVEAL' });
  });
  if (game.subMode === 'zhajinhua' && playing && game.peeked?.[me] === true) {
    bindFelt(document.getElementById('pokerZjhCardArea'), 'zjhCovered', 'zjhHolding', redraw);
  }

  onClick('bjHitBtn', () => {
    cardView.bjCovered = false;
    dealSound.unlock();
    send({ type: 'POKER_BJ_HIT' });
  });
  onClick('bjStandBtn', () => {
    playEffect('safe');
    send({ type: 'POKER_BJ_STAND' });
  });
  if (game.subMode === 'blackjack' && playing && cardsIn(game.hands, me).length > 0) {
    bindFelt(document.getElementById('pokerBjCardArea'), 'bjCovered', 'bjHolding', redraw);
  }

  document.querySelectorAll<HTMLElement>('[data-draw-idx]').forEach((el) => {
    el.addEventListener('click', () => {
      playEffect('card');
      send({ type: 'POKER_OM_DRAW', cardIndex: Number(el.dataset.drawIdx) });
    });
  });
  onClick('omShuffleBtn', () => {
    playEffect('card');
    send({ type: 'POKER_OM_SHUFFLE' });
  });
}

export const pokerGameView = { render: renderPokerView, bind: bindPokerView };
