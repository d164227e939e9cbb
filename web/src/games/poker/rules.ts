// The card-game rules: the reducer the host runs for every poker action, in
// all three sub-modes (three-card hands, half-point blackjack, old maid).
import { rulesDeps, type Reducer, type RulesDeps } from '../../room/reducer';
import { isHostId, type GameAction, type RoomPlayer, type RoomState } from '../../room/types';
import { buildDeck, shuffle, type Card } from '../cards';
import { blackjackPoints, compareBlackjack } from './blackjack-score';
import { buildOldMaidDeck, removePairs } from './old-maid';
import { initPokerGame, isPokerSubMode, type PokerGameData } from './state';
import { compareThreeCards, evalThreeCards } from './three-card';

export const OLD_MAID_WAITING = '请等待另一位酒友加入后再发牌';
const UNKNOWN_DRAWER = '玩家';
const DIGITS = /^[0-9]+$/;

function isPokerRecord(data: unknown): boolean {
  return !!data && typeof data === 'object' && !!(data as { subMode?: unknown }).subMode;
}

function handOf(game: PokerGameData, id: string): Card[] {
  const hand = game.hands?.[id];
  return Array.isArray(hand) ? hand : [];
}

function firstOther(players: readonly RoomPlayer[], id: string): RoomPlayer | null {
  return players.find((p) => p.id !== id) ?? null;
}

function clearTable(game: PokerGameData): void {
  game.hands = {};
  game.peeked = {};
  game.stood = {};
  game.busted = {};
  game.deck = [];
  game.winnerId = null;
  game.loserId = null;
  game.foldedBy = null;
  game.turnPlayerId = null;
  game.lastEvent = '';
}

/** Ends a blackjack hand once every member has stood; the first two members are compared. */
export function settleIfAllStood(state: RoomState, game: PokerGameData): void {
  const players = state.players;
  if (players.length === 0 || !players.every((p) => game.stood?.[p.id] === true)) return;
  game.phase = 'revealed';
  game.winnerId = null;
  if (players.length < 2) return;
  const [a, b] = players;
  const result = compareBlackjack(blackjackPoints(handOf(game, a.id)), blackjackPoints(handOf(game, b.id)));
  if (result > 0) game.winnerId = a.id;
  else if (result < 0) game.winnerId = b.id;
}

function updateConfig(state: RoomState, game: PokerGameData, actorId: string, action: GameAction): boolean {
  if (!isHostId(state, actorId) || state.locked || game.phase === 'playing') return false;
  if (isPokerSubMode(action.subMode)) {
    clearTable(game);
    game.subMode = action.subMode;
    game.phase = 'idle';
  }
  if (typeof action.special235 === 'boolean') game.special235 = action.special235;
  return true;
}

function dealThreeCards(state: RoomState, game: PokerGameData, deps: RulesDeps): void {
  const deck = buildDeck(deps.random);
  game.phase = 'playing';
  state.players.forEach((p, i) => {
    game.hands[p.id] = deck.slice(i * 3, i * 3 + 3);
    game.peeked[p.id] = false;
  });
  game.deck = [];
  game.dealSeq += 1;
  game.lastDealCount = 3 * state.players.length;
}

function dealBlackjack(state: RoomState, game: PokerGameData, deps: RulesDeps): void {
  const deck = buildDeck(deps.random);
  game.phase = 'playing';
  for (const p of state.players) {
    const hand = deck.splice(0, 2);
    const points = blackjackPoints(hand);
    game.hands[p.id] = hand;
    // Only a blackjack reaches 21 on two cards: nothing left to decide for that player.
    game.stood[p.id] = points.score >= 21;
    game.busted[p.id] = points.isBust;
  }
  game.deck = deck;
  game.dealSeq += 1;
  game.lastDealCount = 2 * state.players.length;
  settleIfAllStood(state, game);
}

function dealOldMaid(state: RoomState, game: PokerGameData, deps: RulesDeps): void {
  const players = state.players;
  const n = players.length;
  if (n < 2) {
    game.phase = 'idle';
    game.lastEvent = OLD_MAID_WAITING;
    return;
  }
  const deck = buildOldMaidDeck(deps.random);
  // Deals of one record open in turn: host first, then the guest (every sub-mode's deal counts).
  const start = (((game.round - 1) % n) + n) % n;
  const dealt: Card[][] = players.map(() => []);
  deck.forEach((card, k) => dealt[(start + k) % n].push(card));
  let pairs = 0;
  players.forEach((p, i) => {
    const { remaining, removedLabels } = removePairs(dealt[i], deps.random);
    game.hands[p.id] = remaining;
    pairs += removedLabels.length;
  });
  const emptied = players.find((p) => handOf(game, p.id).length === 0);
  if (emptied) {
    game.phase = 'revealed';
    game.winnerId = emptied.id;
    game.loserId = firstOther(players, emptied.id)?.id ?? null;
    game.lastEvent = '发牌后直接全部配对清空！';
    return;
  }
  game.phase = 'playing';
  game.turnPlayerId = players[start].id;
  game.lastEvent = `已自动消除 ${pairs} 对重复牌，开始互抽！`;
}

function deal(state: RoomState, game: PokerGameData, deps: RulesDeps): boolean {
  clearTable(game);
  game.revealedBy = null;
  game.round += 1;
  if (game.subMode === 'blackjack') dealBlackjack(state, game, deps);
  else if (game.subMode === 'oldmaid') dealOldMaid(state, game, deps);
  else dealThreeCards(state, game, deps);
  return true;
}

function inPlay(game: PokerGameData, subMode: PokerGameData['subMode']): boolean {
  return game.subMode === subMode && game.phase === 'playing';
}

function fold(state: RoomState, game: PokerGameData, actorId: string): boolean {
  game.phase = 'folded';
  game.foldedBy = actorId;
  game.winnerId = firstOther(state.players, actorId)?.id ?? null;
  return true;
}

function reveal(state: RoomState, game: PokerGameData, actorId: string): boolean {
  game.phase = 'revealed';
  game.revealedBy = actorId;
  game.winnerId = null;
  if (state.players.length >= 2) {
    const [a, b] = state.players;
    const result = compareThreeCards(
      evalThreeCards(handOf(game, a.id)),
      evalThreeCards(handOf(game, b.id)),
      game.special235,
    );
    if (result > 0) game.winnerId = a.id;
    else if (result < 0) game.winnerId = b.id;
  }
  return true;
}

function hit(state: RoomState, game: PokerGameData, actorId: string): boolean {
  if (game.stood[actorId] === true || !Array.isArray(game.deck) || game.deck.length === 0) return false;
  const card = game.deck.shift() as Card;
  const hand = [...handOf(game, actorId), card];
  game.hands[actorId] = hand;
  game.dealSeq += 1;
  game.lastDealCount = 1;
  const points = blackjackPoints(hand);
  if (points.isBust) {
    game.busted[actorId] = true;
    game.stood[actorId] = true;
  } else if (points.score === 21 || points.isFiveDragon) {
    game.stood[actorId] = true;
  }
  settleIfAllStood(state, game);
  return true;
}

function stand(state: RoomState, game: PokerGameData, actorId: string): boolean {
  game.stood[actorId] = true;
  settleIfAllStood(state, game);
  return true;
}

/** A card position: a whole number, given as a number or as a text of decimal digits. */
function cardIndexOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isInteger(value) ? value : null;
  if (typeof value === 'string' && DIGITS.test(value)) return Number(value);
  return null;
}

function nameOf(state: RoomState, id: string): string {
  return state.players.find((p) => p.id === id)?.name ?? UNKNOWN_DRAWER;
}

function draw(state: RoomState, game: PokerGameData, actorId: string, action: GameAction, deps: RulesDeps): boolean {
  if (game.turnPlayerId !== null && game.turnPlayerId !== actorId) return false;
  const opponent = firstOther(state.players, actorId);
  if (!opponent) return false;
  const from = handOf(game, opponent.id).slice();
  const index = cardIndexOf(action.cardIndex);
  if (index === null || index < 0 || index >= from.length) return false;

  const [card] = from.splice(index, 1);
  game.hands[opponent.id] = from;
  const { remaining, removedLabels } = removePairs([...handOf(game, actorId), card], deps.random);
  game.hands[actorId] = remaining;

  const drawer = nameOf(state, actorId);
  const other = opponent.name;
  game.lastEvent =
    removedLabels.length > 0
      ? `${drawer} 抽牌配对成功，消掉一对 ${removedLabels.join('/')}！`
      : `${drawer} 抽走 1 张牌，未配对`;

  if (from.length === 0) {
    game.phase = 'revealed';
    game.winnerId = opponent.id;
    game.loserId = actorId;
    game.turnPlayerId = null;
    game.lastEvent = `${other} 手牌清空获胜！${drawer} 留下乌龟 🐢`;
  } else if (remaining.length === 0) {
    game.phase = 'revealed';
    game.winnerId = actorId;
    game.loserId = opponent.id;
    game.turnPlayerId = null;
    game.lastEvent = `${drawer} 手牌清空获胜！${other} 留下乌龟 🐢`;
  } else {
    game.turnPlayerId = opponent.id;
  }
  return true;
}

function shuffleOwn(game: PokerGameData, actorId: string, deps: RulesDeps): boolean {
  const hand = handOf(game, actorId);
  if (hand.length <= 1) return false;
  game.hands[actorId] = shuffle(hand, deps.random);
  return true;
}

function apply(state: RoomState, game: PokerGameData, actorId: string, action: GameAction, deps: RulesDeps): boolean {
  switch (action.type) {
    case 'POKER_UPDATE_CONFIG':
      return updateConfig(state, game, actorId, action);
    case 'POKER_DEAL':
      return deal(state, game, deps);
    case 'POKER_PEEK':
      if (!inPlay(game, 'zhajinhua')) return false;
      game.peeked[actorId] = true;
      return true;
    case 'POKER_FOLD':
      return inPlay(game, 'zhajinhua') && fold(state, game, actorId);
    case 'POKER_REVEAL':
      return inPlay(game, 'zhajinhua') && reveal(state, game, actorId);
    case 'POKER_BJ_HIT':
      return inPlay(game, 'blackjack') && hit(state, game, actorId);
    case 'POKER_BJ_STAND':
      return inPlay(game, 'blackjack') && stand(state, game, actorId);
    case 'POKER_OM_DRAW':
      return inPlay(game, 'oldmaid') && draw(state, game, actorId, action, deps);
    case 'POKER_OM_SHUFFLE':
      return inPlay(game, 'oldmaid') && shuffleOwn(game, actorId, deps);
    default:
      return false;
  }
}

export const pokerReducer: Reducer = (state, actorId, action, commit, given) => {
  const deps = rulesDeps(given);
  // The lobby's choices are not consulted here: a stray record gets the plain defaults.
  if (!isPokerRecord(state.gameData)) state.gameData = { ...initPokerGame() };
  const game = state.gameData as unknown as PokerGameData;
  for (const key of ['hands', 'peeked', 'stood', 'busted'] as const) {
    if (!game[key] || typeof game[key] !== 'object') game[key] = {};
  }
  if (apply(state, game, actorId, action, deps)) commit();
};
