// The dream-jinhua rules: the dealer deals one hole card per seat and one public
// card, refills the seats that were opened or asked for a new card, and hands
// the deal on. The players judge the hands themselves; no winner is computed.
import { rulesDeps, type Reducer, type RulesDeps } from '../../room/reducer';
import { cutName } from '../../room/player-id';
import { isHostId, type GameAction, type RoomState } from '../../room/types';
import { buildDeck, type Card } from '../cards';
import { syncSeats } from './seats';
import { initDreamGame, type DreamGameData } from './state';

const DECK_SIZE = 52;
const UNKNOWN_DEALER_NAME = '新庄家';

function isDreamRecord(data: unknown): boolean {
  return !!data && typeof data === 'object' && Array.isArray((data as { deck?: unknown }).deck);
}

function targetOf(action: GameAction): string {
  return typeof action.targetId === 'string' ? action.targetId : '';
}

/** Seat maps are keyed by player ids that came from other devices: own entries only. */
function has(map: Record<string, unknown>, id: string): boolean {
  return Object.prototype.hasOwnProperty.call(map, id) && !!map[id];
}

function draw(game: DreamGameData): Card | null {
  const card = game.deck.shift();
  if (!card) return null;
  game.dealtCount += 1;
  return card;
}

function newDeck(game: DreamGameData, deps: RulesDeps): void {
  game.deck = buildDeck(deps.random);
  game.dealtCount = 0;
}

/** Every seat's card, look, swap wish and opened mark, gone for a new deal. */
function clearSeatRecords(game: DreamGameData): void {
  game.hands = {};
  game.peeked = {};
  game.wantSwap = {};
  game.opened = {};
}

function firstDeal(game: DreamGameData, deps: RulesDeps): void {
  const seats = game.seatOrder;
  if (game.deck.length < seats.length + 1) newDeck(game, deps);
  clearSeatRecords(game);
  const targets: string[] = [];
  let drawn = 0;
  for (const id of seats) {
    const card = draw(game);
    if (!card) continue;
    drawn += 1;
    game.hands[id] = card;
    game.peeked[id] = false;
    targets.push(id);
  }
  const pub = draw(game);
  if (pub) {
    drawn += 1;
    game.publicCard = pub;
  }
  game.hasDealtFirst = true;
  game.dealSeq += 1;
  game.lastDealCount = drawn;
  game.lastDealtTargets = targets;
  game.lastDealtPublic = pub !== null;
  game.notice = `首轮发牌完成（共发 ${drawn} 张）`;
}

function refill(game: DreamGameData): void {
  const seats = game.seatOrder;
  const served: string[] = [];
  const add = (id: string) => {
    if (!served.includes(id)) served.push(id);
  };
  seats.filter((id) => has(game.opened, id)).forEach(add);
  seats.filter((id) => has(game.wantSwap, id)).forEach(add);
  seats.filter((id) => !has(game.hands, id)).forEach(add);
  const anyOpened = seats.some((id) => has(game.opened, id));
  if (anyOpened && game.dealerId) add(game.dealerId);

  const needed = served.length + (anyOpened ? 1 : 0);
  if (needed === 0) {
    game.notice = '无人开牌且无人点亮「换」，本次无需补牌';
    return;
  }
  if (game.deck.length < needed) {
    game.notice = `剩余仅 ${game.deck.length} 张不够补（需 ${needed} 张），本副牌结束！请点击「洗新牌」`;
    return;
  }
  let drawn = 0;
  for (const id of served) {
    game.hands[id] = draw(game) as Card;
    drawn += 1;
    game.peeked[id] = false;
    game.wantSwap[id] = false;
    game.opened[id] = false;
  }
  if (anyOpened) {
    game.publicCard = draw(game);
    drawn += 1;
  }
  game.dealSeq += 1;
  game.lastDealCount = drawn;
  game.lastDealtTargets = served;
  game.lastDealtPublic = anyOpened;
  game.notice = anyOpened ? `已补发 ${drawn} 张牌（含刷新公共牌）` : `已为换牌玩家补发 ${drawn} 张手牌`;
}

function resetDeck(game: DreamGameData, deps: RulesDeps): void {
  newDeck(game, deps);
  game.publicCard = null;
  clearSeatRecords(game);
  game.hasDealtFirst = false;
  game.lastDealtTargets = [];
  game.lastDealtPublic = false;
  game.notice = `已重新洗好 ${DECK_SIZE} 张新牌，请庄家点击发牌`;
}

function rename(state: RoomState, actorId: string, action: GameAction): boolean {
  const player = state.players.find((p) => p.id === actorId);
  if (!player || typeof action.name !== 'string') return false;
  const name = cutName(action.name.trim());
  if (!name) return false;
  player.name = name;
  return true;
}

function apply(state: RoomState, game: DreamGameData, actorId: string, action: GameAction, deps: RulesDeps): boolean {
  const isDealer = actorId === game.dealerId;
  const seated = (id: string) => game.seatOrder.includes(id);
  switch (action.type) {
    case 'DJ_PEEK':
      if (!has(game.hands, actorId)) return false;
      game.peeked[actorId] = true;
      return true;
    case 'DJ_TOGGLE_SWAP':
      if (!game.hasDealtFirst) return false;
      game.wantSwap[actorId] = !has(game.wantSwap, actorId);
      return true;
    case 'DJ_TRANSFER_DEALER': {
      const target = targetOf(action);
      if (!isDealer || !target || target === game.dealerId || !seated(target)) return false;
      game.dealerId = target;
      const name = state.players.find((p) => p.id === target)?.name ?? UNKNOWN_DEALER_NAME;
      game.notice = `坐庄与发牌权已移交给 ${name}`;
      return true;
    }
    case 'DJ_OPEN_PLAYER': {
      const target = targetOf(action);
      if (!isDealer || !game.hasDealtFirst || !target || target === game.dealerId || !has(game.hands, target)) return false;
      game.opened[target] = true;
      game.opened[actorId] = true;
      return true;
    }
    case 'DJ_SWAP_SEATS': {
      if (!isHostId(state, actorId)) return false;
      const a = game.seatOrder.indexOf(action.idA as string);
      const b = game.seatOrder.indexOf(action.idB as string);
      if (a < 0 || b < 0 || a === b) return false;
      [game.seatOrder[a], game.seatOrder[b]] = [game.seatOrder[b], game.seatOrder[a]];
      return true;
    }
    case 'DJ_RENAME':
      return rename(state, actorId, action);
    case 'DJ_RESET_DECK':
      if (!isDealer) return false;
      resetDeck(game, deps);
      return true;
    case 'DJ_DEAL':
      if (!isDealer) return false;
      if (game.hasDealtFirst) refill(game);
      else firstDeal(game, deps);
      return true;
    default:
      return false;
  }
}

export const dreamReducer: Reducer = (state, actorId, action, commit, given) => {
  const deps = rulesDeps(given);
  if (!isDreamRecord(state.gameData)) state.gameData = { ...initDreamGame(state.players, deps.random) };
  const game = state.gameData as unknown as DreamGameData;
  for (const key of ['hands', 'peeked', 'wantSwap', 'opened'] as const) {
    if (!game[key] || typeof game[key] !== 'object') game[key] = {};
  }
  syncSeats(game, state.players);
  if (apply(state, game, actorId, action, deps)) commit();
};
