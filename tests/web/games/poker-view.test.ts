// The card table drawn from a record, without a browser.
import { beforeEach, describe, expect, test, vi } from 'vitest';

const sound = vi.hoisted(() => ({
  playEffect: vi.fn(),
  playDealSound: vi.fn(),
  dealSound: { unlock: vi.fn(), playDing: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import { renderCard, renderPokerView } from '../../../web/src/games/poker/view';
import { initPokerGame, type PokerGameData } from '../../../web/src/games/poker/state';
import type { GameData } from '../../../web/src/room/types';
import { cardView } from '../../../web/src/games/poker/view-state';
import { card, hand } from './card-fixture';
import { GUEST, HOST, room } from './room-fixture';
import { viewContext } from './view-fixture';

function ctxFor(fields: Partial<PokerGameData> | null, opts: { asHost?: boolean; players?: 0 | 1 | 2; locked?: boolean } = {}) {
  const asHost = opts.asHost ?? true;
  const gameData = fields ? ({ ...initPokerGame(), ...fields } as unknown as GameData) : null;
  const st = room(gameData, { players: opts.players ?? 2, locked: opts.locked });
  st.gameType = 'poker';
  return viewContext(st, { id: asHost ? HOST : GUEST, name: asHost ? '我是红方' : '我是蓝方', isHost: asHost });
}

const game = (ctx: ReturnType<typeof ctxFor>) => ctx.st.gameData as unknown as PokerGameData;

/** The markup of the opponent's zone and of the own stage. */
function zones(html: string): { opp: string; mine: string; actions: string } {
  const o = html.indexOf('poker-opp-zone');
  const m = html.indexOf('my-stage-wrapper');
  const a = html.indexOf('bottom-actions');
  return { opp: html.slice(o, m), mine: html.slice(m, a), actions: html.slice(a) };
}

const faceUp = (markup: string) => (markup.match(/class="poker-card poker-\w+ suit-/g) ?? []).length;
const faceDown = (markup: string) => (markup.match(/poker-back"/g) ?? []).length;

beforeEach(() => {
  Object.assign(cardView, {
    lastPhase: 'idle', lastRound: 0, lastDealSeq: 0,
    zjhCovered: false, zjhHolding: false, bjCovered: false, bjHolding: false,
  });
  sound.playDealSound.mockClear();
  sound.dealSound.playDing.mockClear();
});

describe('renderCard', () => {
  test.each([
    ['a red card', card('10H'), {}, '<div class="poker-card poker-lg suit-red"><div class="card-corner top-left"><span class="card-rank">10</span><span class="card-suit-sm">♥</span></div><div class="card-center-suit">♥</div><div class="card-corner bottom-right"><span class="card-rank">10</span><span class="card-suit-sm">♥</span></div></div>'],
    ['a black card, small', card('KS'), { size: 'sm' }, '<div class="poker-card poker-sm suit-black">'],
    ['face down', card('KS'), { hidden: true, size: 'xs' }, '<div class="poker-card poker-xs poker-back"><div class="poker-back-pattern"></div></div>'],
    ['no card', null, {}, '<div class="poker-card poker-lg poker-back"><div class="poker-back-pattern"></div></div>'],
    ['drawable', card('KS'), { hidden: true, selectable: true, cardIdx: 3 }, '<div class="poker-card poker-lg is-selectable poker-back" data-draw-idx="3"><div class="poker-back-pattern">抽</div></div>'],
    ['the turtle', card('T'), { size: 'md' }, '<div class="poker-card poker-md poker-turtle"><div class="card-corner top-left"><span class="card-rank">龟</span></div><div class="card-center-suit">🐢</div><div class="card-corner bottom-right"><span class="card-rank">龟</span></div></div>'],
  ])('%s', (_name, c, opts, markup) => {
    expect(renderCard(c, opts)).toContain(markup);
  });

  test('a card from another device is text, never markup', () => {
    const html = renderCard({ suit: 'S', symbol: '<b>', color: 'black', rank: 5, label: '"><img src=x>' });
    expect(html).not.toMatch(/<img|<b>/);
    expect(html).toContain('&quot;&gt;&lt;img src=x&gt;');
  });
});

describe('settings card', () => {
  test.each([
    ['host, idle', true, false, 'idle', false],
    ['guest, idle', false, false, 'idle', true],
    ['host, locked', true, true, 'revealed', true],
    ['host, playing', true, false, 'playing', true],
  ] as const)('%s: sub-mode buttons disabled %s', (_name, asHost, locked, phase, off) => {
    const html = renderPokerView(ctxFor({ phase, special235: true }, { asHost, locked }));
    expect(html.match(/class="poker-sub-btn[^"]*" data-sub="\w+" disabled/g)?.length ?? 0).toBe(off ? 3 : 0);
    expect(html).toContain('class="poker-sub-btn active" data-sub="zhajinhua"');
    expect(html.includes('readonly-bright-check')).toBe(off);
    expect(html.includes('card compact-card is-disabled')).toBe(locked || phase === 'playing');
    expect(html).toMatch(/id="poker235Toggle"[^>]* checked>/);
  });

  test('the 235 toggle stands only in the three-card game', () => {
    expect(renderPokerView(ctxFor({ subMode: 'blackjack' }))).not.toContain('poker235Toggle');
  });
});

describe('three-card table', () => {
  const dealt = (fields: Partial<PokerGameData> = {}) => ({
    phase: 'playing' as const, round: 1, dealSeq: 1, lastDealCount: 6,
    hands: { [HOST]: hand('AS AH AD'), [GUEST]: hand('2S 3H 5D') }, peeked: { [HOST]: false, [GUEST]: false },
    ...fields,
  });

  test('after the deal both hands are face down and both play blind', () => {
    const html = renderPokerView(ctxFor(dealt()));
    const { opp, mine, actions } = zones(html);
    expect(faceDown(opp)).toBe(3);
    expect(opp).toContain('poker-card poker-sm');
    expect(faceDown(mine)).toBe(3);
    expect(mine).toContain('poker-cards-row my-cards-fan');
    expect(opp).toContain('🕶 闷牌中');
    expect(mine).toContain('🕶 闷牌中');
    expect(mine).toContain('id="pokerFoldBtn"');
    expect(actions).toContain('id="pokerPeekBtn"');
    expect(actions).toContain('id="pokerRevealBtn"');
  });

  test('peeked: own cards face up with the label; covering hides them until held', () => {
    const ctx = ctxFor(dealt({ peeked: { [HOST]: true, [GUEST]: true } }));
    let { opp, mine, actions } = zones(renderPokerView(ctx));
    expect(faceUp(mine)).toBe(3);
    expect(mine).toContain('<span class="center-zjh-res team-red-text">豹子 A</span>');
    expect(opp).toContain('👁 已看牌');
    expect(faceDown(opp)).toBe(3);
    expect(actions).toContain('id="pokerCoverBtn"');
    expect(mine).not.toContain('is-hold-peek-zone');

    cardView.zjhCovered = true;
    ({ mine, actions } = zones(renderPokerView(ctx)));
    expect(faceDown(mine)).toBe(3);
    expect(mine).toContain('👁 已看牌 · 长按偷看');
    expect(mine).toContain('id="pokerZjhCardArea" class="poker-my-felt is-hold-peek-zone"');
    expect(actions).toMatch(/id="pokerHoldPeekBtn"[^>]*touch-action:none/);

    cardView.zjhHolding = true;
    ({ mine } = zones(renderPokerView(ctx)));
    expect(faceUp(mine)).toBe(3);
  });

  test.each([
    ['the folder', true, '已弃牌认喝', '不战而胜👑'],
    ['the other', false, '对方弃牌👑', '已弃牌认喝'],
  ] as const)('after a fold, %s sees own %s and opponent %s; no cards turn', (_name, asHost, own, other) => {
    const html = renderPokerView(ctxFor(dealt({ phase: 'folded', foldedBy: HOST, winnerId: GUEST }), { asHost }));
    const { opp, mine, actions } = zones(html);
    const text = (s: string) => s.replace(/<[^>]+>/g, '');
    expect(text(mine)).toContain(own);
    expect(text(opp)).toContain(other);
    expect(faceDown(opp)).toBe(3);
    expect(actions).toContain('🃏 发牌（炸金花）');
    expect(mine).not.toContain('pokerFoldBtn');
  });

  test('a showdown turns every card up and crowns the winner; a draw crowns nobody', () => {
    const won = zones(renderPokerView(ctxFor(dealt({ phase: 'revealed', winnerId: GUEST }), { asHost: false })));
    expect(faceUp(won.opp) + faceUp(won.mine)).toBe(6);
    expect(won.mine).toContain('特殊 235<span class="crown-icon">👑</span>');
    expect(won.opp).toContain('<span class="center-zjh-res team-red-text">豹子 A</span>');
    const draw = renderPokerView(ctxFor(dealt({ phase: 'revealed', winnerId: null, hands: { [HOST]: hand('9S 9H 4D'), [GUEST]: hand('9C 9D 4S') } })));
    expect(draw.match(/对 9/g)).toHaveLength(2);
    expect(draw).not.toContain('👑');
  });

  test('outside play the felt asks for a deal and the opponent waits', () => {
    const { opp, mine, actions } = zones(renderPokerView(ctxFor({}, { players: 1 })));
    expect(opp).toContain('等待蓝方加入...');
    expect(opp).toContain('等待发牌');
    expect(mine).toContain('点击下方大按钮「发牌」');
    expect(actions).toContain('<button id="pokerDealBtn" class="btn primary mega-btn">🃏 发牌（炸金花）</button>');
  });
});

describe('blackjack table', () => {
  const dealt = (host: string, guest: string, fields: Partial<PokerGameData> = {}) => ({
    subMode: 'blackjack' as const, phase: 'playing' as const, round: 1, dealSeq: 1,
    hands: { [HOST]: hand(host), [GUEST]: hand(guest) }, ...fields,
  });

  test.each([
    ['2S 3H', '4S 5H', 'poker-cards-row my-cards-fan', 'poker-lg', 'poker-cards-row"', 'poker-sm'],
    ['2S 3H 4D 5C', '4S 5H 6D 2C', 'poker-cards-row cards-overlap-lg', 'poker-md', 'poker-cards-row cards-overlap-sm"', 'poker-sm'],
    ['2S 3H', 'JS QH KD JH QD', 'my-cards-fan', 'poker-lg', 'cards-overlap-sm"', 'poker-xs'],
  ])('%s against %s: my row %s of %s, opponent row %s of %s', (mineCards, oppCards, myRow, mySize, oppRow, oppSize) => {
    const { opp, mine } = zones(renderPokerView(ctxFor(dealt(mineCards, oppCards))));
    expect(mine).toContain(myRow);
    expect(mine).toContain(`poker-card ${mySize}`);
    expect(opp).toContain(oppRow);
    expect(opp).toContain(`poker-card ${oppSize}`);
    expect(faceDown(opp)).toBe(hand(oppCards).length);
    expect(faceUp(mine)).toBe(hand(mineCards).length);
  });

  test.each([
    [{}, '思考中 (2张)'],
    [{ stood: { [GUEST]: true } }, '✋ 已停牌 (2张)'],
    [{ stood: { [GUEST]: true }, busted: { [GUEST]: true } }, '💥 已爆牌'],
  ])('the opponent\'s %j shows as %s, never the points', (fields, status) => {
    const { opp } = zones(renderPokerView(ctxFor(dealt('2S 3H', 'AS 9H', fields))));
    expect(opp).toContain(status);
    expect(opp).not.toContain('点');
  });

  test('the own hand starts face up with its points; covered it shows the hint; held it shows again', () => {
    const ctx = ctxFor(dealt('AS KH', '2S 3H'));
    expect(zones(renderPokerView(ctx)).mine).toContain('<span class="center-zjh-res team-red-text">11.5 点</span>');
    cardView.bjCovered = true;
    let { mine } = zones(renderPokerView(ctx));
    expect(faceDown(mine)).toBe(2);
    expect(mine).toContain('🕶 已盖牌 · 长按偷看');
    expect(mine).toContain('id="pokerBjCardArea" class="poker-my-felt is-hold-peek-zone"');
    cardView.bjHolding = true;
    ({ mine } = zones(renderPokerView(ctx)));
    expect(faceUp(mine)).toBe(2);
  });

  test('standing disables both buttons; the revealed hand crowns the winner and shows the points', () => {
    const stood = zones(renderPokerView(ctxFor(dealt('2S 3H', '4S 5H', { stood: { [HOST]: true } })))).actions;
    expect(stood).toMatch(/id="bjHitBtn"[^>]*disabled/);
    expect(stood).toMatch(/id="bjStandBtn"[^>]*disabled/);
    const html = renderPokerView(ctxFor(dealt('AS 10H', '4S 5H', { phase: 'revealed', winnerId: HOST })));
    expect(zones(html).mine).toContain('黑杰克 21!<span class="crown-icon">👑</span>');
    expect(zones(html).opp).toContain('9 点');
    expect(zones(html).actions).toContain('🃏 发牌（21点）');
  });
});

describe('old-maid table', () => {
  const playing = (turn: string, host = '2H 3H 4H', guest = '2S 9S T 5S 6S 7S 8S') => ({
    subMode: 'oldmaid' as const, phase: 'playing' as const, round: 1, turnPlayerId: turn,
    hands: { [HOST]: hand(host), [GUEST]: hand(guest) }, lastEvent: '已自动消除 6 对重复牌，开始互抽！',
  });

  test('on my turn the opponent\'s cards say 抽 and carry their positions', () => {
    const html = renderPokerView(ctxFor(playing(HOST)));
    const { opp, mine, actions } = zones(html);
    expect(opp).toContain('poker-opp-zone om-draw-highlight');
    expect(opp.match(/data-draw-idx="(\d)"/g)).toEqual([0, 1, 2, 3, 4, 5, 6].map((i) => `data-draw-idx="${i}"`));
    expect(opp.match(/>抽</g)).toHaveLength(7);
    expect(opp).toContain('poker-card poker-xs');
    expect(opp).toContain('👆 点对方牌抽1张');
    expect(mine).toContain('剩余 3 张');
    expect(mine).toContain('poker-cards-row om-my-row');
    expect(mine).not.toContain('id="poker');
    expect(actions).toContain('class="btn mega-btn rolling-locked-btn"');
    expect(html).toContain('<div class="om-event-bar">已自动消除 6 对重复牌，开始互抽！</div>');
  });

  test('off turn nothing is drawable and the opponent draws', () => {
    const { opp, actions } = zones(renderPokerView(ctxFor(playing(GUEST, '2H 3H 4H', '2S 9S'))));
    expect(opp).not.toContain('data-draw-idx');
    expect(opp).not.toContain('om-draw-highlight');
    expect(opp).toContain('对方抽牌中...');
    expect(opp).toContain('poker-card poker-sm');
    expect(actions).toContain('class="btn mega-btn primary"');
  });

  test.each([
    ['T', 'lg', true],
    ['2H 3H 4H 5H 6H', 'md', false],
    ['2H 3H 4H 5H 6H 7H 8H 9H', 'sm', false],
  ])('own cards %s are size %s; shuffle disabled %s', (mineCards, size, off) => {
    const { mine, actions } = zones(renderPokerView(ctxFor(playing(GUEST, mineCards))));
    expect(mine).toContain(`poker-card poker-${size}`);
    expect(/id="omShuffleBtn"[^>]*disabled/.test(actions)).toBe(off);
  });

  test('the revealed hand turns the opponent\'s cards up and names the turtle holder', () => {
    const html = renderPokerView(ctxFor({ ...playing(HOST, '', 'T'), phase: 'revealed', turnPlayerId: null, winnerId: HOST, loserId: GUEST }));
    const { opp, mine, actions } = zones(html);
    expect(opp).toContain('poker-turtle');
    expect(opp).toContain('留下乌龟 🐢');
    expect(mine).toContain('清空获胜<span class="crown-icon">👑</span>');
    expect(mine).toContain('谁留 🐢 乌龟谁喝');
    expect(actions).toContain('🐢 发牌（抽乌龟）');
    const other = zones(renderPokerView(ctxFor({ ...playing(HOST, 'T', ''), phase: 'revealed', winnerId: GUEST, loserId: HOST }))).opp;
    expect(other).toContain('手牌已清空');
  });

  test('names and the event line from devices are text, never markup', () => {
    const ctx = ctxFor({ ...playing(GUEST), lastEvent: '<img src=x> 抽走 1 张牌，未配对' });
    ctx.st.players[1].name = '<b>蓝</b>';
    ctx.myName = '"><i>';
    const html = renderPokerView(ctx);
    expect(html).not.toMatch(/<img|<b>|<i>/);
    expect(html).toContain('&lt;img src=x&gt; 抽走');
    expect(html).toContain('&lt;b&gt;蓝&lt;/b&gt;');
    expect(html).toContain('&quot;&gt;&lt;i&gt;');
  });
});

describe('render-time effects', () => {
  test.each([
    ['a three-card deal plays six cards', { dealSeq: 1, lastDealCount: 6, phase: 'playing', round: 1 }, [[6]], []],
    ['a hit plays one', { dealSeq: 3, lastDealCount: 1, phase: 'playing', round: 1 }, [[1]], []],
    ['a count of 0 plays one', { dealSeq: 2, lastDealCount: 0, phase: 'playing', round: 1 }, [[1]], []],
    ['an old-maid deal plays nothing', { dealSeq: 0, phase: 'playing', round: 1, subMode: 'oldmaid' }, [], []],
  ] as const)('%s, once across redraws', (_name, fields, deals, dings) => {
    const ctx = ctxFor(fields as Partial<PokerGameData>);
    for (let i = 0; i < 3; i++) renderPokerView(ctx);
    expect(sound.playDealSound.mock.calls).toEqual(deals);
    expect(sound.dealSound.playDing.mock.calls).toEqual(dings);
  });

  test('the end of a hand dings once; a hit that ends it plays only the card', () => {
    const ctx = ctxFor({ phase: 'playing', round: 1, dealSeq: 1, lastDealCount: 6 });
    renderPokerView(ctx);
    game(ctx).phase = 'revealed';
    renderPokerView(ctx);
    renderPokerView(ctx);
    expect(sound.dealSound.playDing.mock.calls).toEqual([[1174.66]]);

    const bj = ctxFor({ subMode: 'blackjack', phase: 'playing', round: 2, dealSeq: 5, lastDealCount: 4 });
    cardView.lastPhase = 'idle';
    renderPokerView(bj);
    Object.assign(game(bj), { phase: 'revealed', dealSeq: 6, lastDealCount: 1 });
    renderPokerView(bj);
    expect(sound.playDealSound.mock.calls.slice(-2)).toEqual([[4], [1]]);
    expect(sound.dealSound.playDing).toHaveBeenCalledTimes(1);
  });

  test('a new round resets the cover and hold flags', () => {
    Object.assign(cardView, { lastRound: 1, zjhCovered: true, zjhHolding: true, bjCovered: true, bjHolding: true });
    const ctx = ctxFor({ round: 1 });
    renderPokerView(ctx);
    expect(cardView.zjhCovered).toBe(true);
    game(ctx).round = 2;
    renderPokerView(ctx);
    expect(cardView).toMatchObject({ zjhCovered: false, zjhHolding: false, bjCovered: false, bjHolding: false, lastRound: 2 });
  });

  test('a room without a record draws a fresh three-card table', () => {
    const html = renderPokerView(ctxFor(null));
    expect(html).toContain('class="poker-sub-btn active" data-sub="zhajinhua"');
    expect(html).toContain('🃏 发牌（炸金花）');
  });
});
