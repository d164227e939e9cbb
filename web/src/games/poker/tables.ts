// What each sub-mode puts into the card table's frame, seen from one device:
// the two statuses, the two card rows, the felt and the action buttons.
import { escapeHtml } from '../../shell/escape';
import { cardView } from './view-state';
import type { ViewContext } from '../view-context';
import type { Card } from '../cards';
import { blackjackPoints } from './blackjack-score';
import { renderCard } from '../card-markup';
import type { PokerGameData } from './state';
import { evalThreeCards } from './three-card';

export interface TableParts {
  oppStatus: string;
  /** Markup inside the opponent's card row, and extra classes of that row. */
  oppCards: string;
  oppRowClass: string;
  /** Extra classes of the opponent's zone. */
  oppZoneClass: string;
  myStatus: string;
  myRight: string;
  feltId: string;
  holdZone: boolean;
  feltContent: string;
  actions: string;
}

export interface Seat {
  game: PokerGameData;
  ctx: ViewContext;
  myId: string;
  oppId: string | null;
  myCards: Card[];
  oppCards: Card[];
}

const CROWN = '<span class="crown-icon">👑</span>';

export function pill(kind: 'fold' | 'peeked' | 'blind', text: string): string {
  return `<span class="poker-status-pill ${kind}">${escapeHtml(text)}</span>`;
}

export function result(teamClass: string, text: string, crowned: boolean): string {
  return `<span class="center-zjh-res ${teamClass}">${escapeHtml(text)}${crowned ? CROWN : ''}</span>`;
}

function cardsOf(cards: Card[], opts: { hidden: boolean; size: string }): string {
  return cards.map((c) => renderCard(c, opts)).join('');
}

function dealButton(label: string): string {
  return `<button id="pokerDealBtn" class="btn primary mega-btn">${label}</button>`;
}

function hint(text: string): string {
  return `<div class="empty-stage-hint">${text}</div>`;
}

const WAITING_FOR_DEAL = '<span class="muted small">等待发牌</span>';

function oppRow(s: Seat, hidden: boolean, size: string): string {
  return s.oppCards.length > 0 ? cardsOf(s.oppCards, { hidden, size }) : WAITING_FOR_DEAL;
}

export function zhajinhuaParts(s: Seat): TableParts {
  const { game, ctx, myId, oppId } = s;
  const phase = game.phase;
  const playing = phase === 'playing';
  const revealed = phase === 'revealed';
  const peeked = game.peeked[myId] === true;
  const faceUp = revealed || (peeked && (!cardView.zjhCovered || cardView.zjhHolding));
  const hasMine = s.myCards.length > 0;

  let oppStatus = '';
  if (revealed && s.oppCards.length === 3) {
    oppStatus = result(ctx.oppTeamClass, evalThreeCards(s.oppCards).label, !!oppId && game.winnerId === oppId);
  } else if (phase === 'folded' && oppId && game.foldedBy === oppId) {
    oppStatus = pill('fold', '已弃牌认喝');
  } else if (phase === 'folded' && game.foldedBy === myId) {
    oppStatus = result(ctx.oppTeamClass, '不战而胜', true);
  } else if (playing && oppId && s.oppCards.length > 0) {
    oppStatus = game.peeked[oppId] === true ? pill('peeked', '👁 已看牌') : pill('blind', '🕶 闷牌中');
  }

  let myStatus = '';
  if (revealed && s.myCards.length === 3) {
    myStatus = result(ctx.myTeamClass, evalThreeCards(s.myCards).label, game.winnerId === myId);
  } else if (phase === 'folded' && game.foldedBy === myId) {
    myStatus = pill('fold', '已弃牌认喝');
  } else if (phase === 'folded' && oppId && game.foldedBy === oppId) {
    myStatus = result(ctx.myTeamClass, '对方弃牌', true);
  } else if (playing && hasMine && !peeked) {
    myStatus = pill('blind', '🕶 闷牌中');
  } else if (playing && hasMine && faceUp) {
    myStatus = result(ctx.myTeamClass, evalThreeCards(s.myCards).label, false);
  } else if (playing && hasMine) {
    myStatus = pill('peeked', '👁 已看牌 · 长按偷看');
  }

  let actions: string;
  if (playing) {
    let first: string;
    if (!peeked) first = '<button id="pokerPeekBtn" class="btn primary poker-act-btn">👁 看牌</button>';
    else if (!cardView.zjhCovered) first = '<button id="pokerCoverBtn" class="btn poker-act-btn">🙈 盖牌</button>';
    else
      first =
        '<button id="pokerHoldPeekBtn" class="btn poker-act-btn" style="touch-action:none">👁️ 长按看牌</button>';
    actions =
      `<div class="poker-action-grid">${first}` +
      '<button id="pokerRevealBtn" class="btn danger poker-act-btn">⚡ 开牌比大小</button></div>';
  } else {
    actions = dealButton('🃏 发牌（炸金花）');
  }

  return {
    oppStatus,
    oppCards: oppRow(s, !revealed, 'sm'),
    oppRowClass: '',
    oppZoneClass: '',
    myStatus,
    myRight: playing
      ? '<button id="pokerFoldBtn" class="btn small danger zjh-top-fold-btn">🏳️ 弃牌认喝</button>'
      : '',
    feltId: 'pokerZjhCardArea',
    holdZone: playing && peeked && cardView.zjhCovered,
    feltContent: hasMine
      ? `<div class="poker-cards-row my-cards-fan">${cardsOf(s.myCards, { hidden: !faceUp, size: 'lg' })}</div>`
      : hint('点击下方大按钮「发牌」'),
    actions,
  };
}

export function blackjackParts(s: Seat): TableParts {
  const { game, ctx, myId, oppId } = s;
  const playing = game.phase === 'playing';
  const revealed = game.phase === 'revealed';
  const faceUp = revealed || !cardView.bjCovered || cardView.bjHolding;
  const n = s.oppCards.length;

  let oppStatus = '';
  if (revealed && oppId && n > 0) {
    oppStatus = result(ctx.oppTeamClass, blackjackPoints(s.oppCards).label, game.winnerId === oppId);
  } else if (playing && oppId && game.busted[oppId] === true) {
    oppStatus = pill('fold', '💥 已爆牌');
  } else if (playing && oppId && game.stood[oppId] === true) {
    oppStatus = pill('peeked', `✋ 已停牌 (${n}张)`);
  } else if (playing && oppId && n > 0) {
    oppStatus = pill('blind', `思考中 (${n}张)`);
  }

  let myStatus = '';
  if (s.myCards.length > 0) {
    myStatus = faceUp
      ? result(ctx.myTeamClass, blackjackPoints(s.myCards).label, revealed && game.winnerId === myId)
      : pill('peeked', '🕶 已盖牌 · 长按偷看');
  }

  const many = s.myCards.length >= 4;
  const myRow = many ? 'poker-cards-row cards-overlap-lg' : 'poker-cards-row my-cards-fan';
  const stood = game.stood[myId] === true ? ' disabled' : '';
  const actions = playing
    ? '<div class="poker-action-grid">' +
      `<button id="bjHitBtn" class="btn primary poker-act-btn"${stood}>➕ 要牌</button>` +
      `<button id="bjStandBtn" class="btn danger poker-act-btn"${stood}>✋ 停牌</button></div>`
    : dealButton('🃏 发牌（21点）');

  return {
    oppStatus,
    oppCards: oppRow(s, !revealed, n >= 5 ? 'xs' : 'sm'),
    oppRowClass: n >= 4 ? ' cards-overlap-sm' : '',
    oppZoneClass: '',
    myStatus,
    myRight: '',
    feltId: 'pokerBjCardArea',
    holdZone: playing && cardView.bjCovered,
    feltContent:
      s.myCards.length > 0
        ? `<div class="${myRow}">${cardsOf(s.myCards, { hidden: !faceUp, size: many ? 'md' : 'lg' })}</div>`
        : hint('J/Q/K 均算半点 · 逼近 21 点'),
    actions,
  };
}

export function oldMaidParts(s: Seat): TableParts {
  const { game, ctx, myId, oppId } = s;
  const playing = game.phase === 'playing';
  const revealed = game.phase === 'revealed';
  const myTurn = playing && game.turnPlayerId === myId;

  let oppStatus = '';
  let myStatus = '';
  const mine = `剩余 ${s.myCards.length} 张`;
  if (revealed) {
    const oppWon = !!oppId && game.winnerId === oppId;
    const iWon = game.winnerId === myId;
    oppStatus = result(ctx.oppTeamClass, oppWon ? '清空获胜' : '留下乌龟 🐢', oppWon);
    myStatus = result(ctx.myTeamClass, iWon ? '清空获胜' : '留下乌龟 🐢', iWon);
  } else if (myTurn) {
    oppStatus = pill('peeked', '👆 点对方牌抽1张');
    myStatus = pill('peeked', mine);
  } else if (playing) {
    oppStatus = pill('blind', '对方抽牌中...');
    myStatus = pill('blind', mine);
  }

  const oppSize = s.oppCards.length > 6 ? 'xs' : 'sm';
  let oppCards: string;
  if (s.oppCards.length > 0) {
    oppCards = s.oppCards
      .map((c, i) => renderCard(c, { hidden: !revealed, size: oppSize, selectable: myTurn, cardIdx: i }))
      .join('');
  } else {
    oppCards = revealed ? '<span class="muted small">手牌已清空</span>' : WAITING_FOR_DEAL;
  }

  const n = s.myCards.length;
  const mySize = n > 7 ? 'sm' : n > 4 ? 'md' : 'lg';
  const actions = playing
    ? `<button id="omShuffleBtn" class="btn mega-btn ${myTurn ? 'rolling-locked-btn' : 'primary'}"` +
      `${n <= 1 ? ' disabled' : ''}>🔀 洗乱我的手牌</button>`
    : dealButton('🐢 发牌（抽乌龟）');

  return {
    oppStatus,
    oppCards,
    oppRowClass: ' om-opp-row',
    oppZoneClass: myTurn ? ' om-draw-highlight' : '',
    myStatus,
    myRight: '',
    feltId: '',
    holdZone: false,
    feltContent:
      n > 0
        ? `<div class="poker-cards-row om-my-row">${cardsOf(s.myCards, { hidden: false, size: mySize })}</div>`
        : hint('谁留 🐢 乌龟谁喝'),
    actions,
  };
}
