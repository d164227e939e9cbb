// The dream table's markup drawn from a record, without a browser.
import { beforeEach, describe, expect, test, vi } from 'vitest';

const sound = vi.hoisted(() => ({
  playEffect: vi.fn(),
  playDealSound: vi.fn(),
  dealSound: { unlock: vi.fn(), playDing: vi.fn() },
}));
vi.mock('../../../web/src/sound', () => sound);

import type { Card } from '../../../web/src/games/cards';
import { initDreamGame, type DreamGameData } from '../../../web/src/games/dream_jinhua/state';
import { renderDreamView } from '../../../web/src/games/dream_jinhua/view';
import type { RoomPlayer, RoomState } from '../../../web/src/room/types';
import { dreamView } from '../../../web/src/games/dream_jinhua/view-state';
import { viewContext } from './view-fixture';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `p_seat${String(i).padStart(2, '0')}`);
const [HOST, P1] = ids(2);
const ACE: Card = { suit: 'H', symbol: '♥', color: 'red', rank: 14, label: 'A' };
const TEN: Card = { suit: 'S', symbol: '♠', color: 'black', rank: 10, label: '10' };

function players(n: number): RoomPlayer[] {
  return ids(n).map((id, i) => ({ id, name: `座${i + 1}`, isHost: i === 0 }));
}

function ctxFor(n: number, fields: Partial<DreamGameData> = {}, me = HOST) {
  const ps = players(n);
  const st: RoomState = { roomId: '1234', locked: false, gameType: 'dream_jinhua', players: ps, gameData: { ...initDreamGame(ps), ...fields } as never };
  return viewContext(st, { id: me, name: '我自己', isHost: me === HOST });
}

/** The markup between two markers. */
const between = (html: string, from: string, to: string) => html.slice(html.indexOf(from), html.indexOf(to, html.indexOf(from)));

beforeEach(() => {
  Object.assign(dreamView, {
    dealerPickerOpen: false, renameOpen: false, seatOrderOpen: false, swapFirstId: null,
    covered: false, holding: false, lastDealSeq: 0, dealAnimating: false, publicAnimating: false,
  });
  sound.playDealSound.mockClear();
});

describe('dream view', () => {
  test('names, the notice and card fields from devices are text, never markup', () => {
    const ctx = ctxFor(2, { notice: '<script>x</script>', hands: { [P1]: { ...ACE, label: '<b>' } }, opened: { [P1]: true }, hasDealtFirst: true });
    ctx.st.players[1].name = '<img src=x>';
    ctx.myName = '"><i>';
    dreamView.renameOpen = true;
    const html = renderDreamView(ctx);
    expect(html).toContain('&lt;img src=x&gt;');
    expect(html).toContain('&lt;script&gt;x&lt;/script&gt;');
    expect(html).toContain('value="&quot;&gt;&lt;i&gt;"');
    expect(html).not.toMatch(/<img|<script|<i>|<b>&lt;/);
  });

  test('with seven players the left column holds seats 1, 3, 5, 7 and the right 2, 4, 6', () => {
    const html = renderDreamView(ctxFor(7));
    const names = (part: string) => [...part.matchAll(/dj-seat-name[^>]*>([^<]+)</g)].map((m) => m[1]);
    expect(names(between(html, 'dj-col-left', 'dj-center-table'))).toEqual(['座1', '座3', '座5', '座7']);
    expect(names(html.slice(html.indexOf('dj-col-right')))).toEqual(['座2', '座4', '座6']);
  });

  test('the seats follow the record: a swapped order and a 21st player without a seat', () => {
    const ctx = ctxFor(21, { seatOrder: [P1, HOST] });
    const html = renderDreamView(ctx);
    expect(html.match(/class="dj-seat-row/g)).toHaveLength(20);
    expect(between(html, 'dj-col-left', 'dj-center-table')).toContain('座2');
    expect(html).not.toContain('座21');
    expect((ctx.st.gameData as unknown as DreamGameData).seatOrder).toEqual([P1, HOST]);
  });

  test('a deal plays its sound once, and flies in my card only when I was served', () => {
    const ctx = ctxFor(3, { dealSeq: 3, lastDealCount: 4, lastDealtTargets: [P1], lastDealtPublic: true, hands: { [P1]: ACE }, publicCard: TEN, hasDealtFirst: true });
    dreamView.covered = true;
    const first = renderDreamView(ctx);
    expect(sound.playDealSound).toHaveBeenCalledWith(4);
    expect(first).toContain('dj-fly-public');
    expect(first).not.toContain('dj-fly-hand');
    expect(dreamView.covered).toBe(true);
    dreamView.publicAnimating = false;
    expect(renderDreamView(ctx)).not.toContain('dj-fly-public');
    expect(sound.playDealSound).toHaveBeenCalledTimes(1);

    const mine = ctxFor(3, { dealSeq: 4, lastDealCount: 0, lastDealtTargets: [HOST], hands: { [HOST]: ACE }, hasDealtFirst: true });
    expect(renderDreamView(mine)).toContain('dj-fly-hand');
    expect(dreamView.covered).toBe(false);
    expect(sound.playDealSound).toHaveBeenLastCalledWith(1);
  });

  test.each([
    [47, '5', true],
    [46, '6', true],
    [45, '7', false],
  ])('with %i dealt the count of %s left is red: %s', (dealtCount, left, red) => {
    const html = renderDreamView(ctxFor(2, { dealtCount }));
    expect(html).toContain(red ? `<b class="team-red-text">${left}</b>` : `<b>${left}</b>`);
  });

  // [has card, peeked, opened, covered, holding, face up, label hint]
  test.each([
    [false, false, false, false, false, null, ''],
    [true, false, false, false, false, false, ''],
    [true, true, false, false, false, true, '（点牌盖住）'],
    [true, true, false, true, false, false, '（长按偷看）'],
    [true, true, false, true, true, true, '（长按偷看）'],
    [true, false, true, false, false, true, ''],
  ])('my card: card %s, peeked %s, opened %s, covered %s, held %s -> face up %s', (card, peeked, opened, covered, holding, up, hint) => {
    Object.assign(dreamView, { covered, holding });
    const html = renderDreamView(ctxFor(2, {
      hasDealtFirst: true, hands: card ? { [HOST]: ACE } : {}, peeked: { [HOST]: peeked }, opened: { [HOST]: opened },
    }));
    const half = html.slice(html.indexOf('id="djMyCardHalf"'));
    if (up === null) expect(half).toContain('dj-card-placeholder');
    else expect(half.includes('poker-back')).toBe(!up);
    expect(half).toContain(`我的手牌${hint}<`);
    expect(half.startsWith('id="djMyCardHalf" class="dj-hole-half is-hold-peek-zone"')).toBe(peeked && covered && !opened);
  });

  test.each([
    ['the dealer before the first deal', HOST, false, ['djTransferBtn', 'djSeatOrderBtn'], '🃏 发牌（开始）'],
    ['the dealer after it', HOST, true, ['djResetDeckBtn', 'djTransferBtn', 'djSeatOrderBtn'], '🃏 补牌 / 发下一轮'],
    ['a guest', P1, true, [], '⏳ 等待庄家发牌'],
  ])('controls of %s', (_name, me, first, buttons, deal) => {
    const html = renderDreamView(ctxFor(2, { hasDealtFirst: first }, me));
    for (const id of ['djResetDeckBtn', 'djTransferBtn', 'djSeatOrderBtn']) expect(html.includes(`id="${id}"`)).toBe(buttons.includes(id));
    expect(between(html, 'id="djDealBtn"', '</button>')).toContain(deal);
    expect(html.includes('rolling-locked-btn" disabled')).toBe(me !== HOST);
  });

  test.each([
    ['the dealer, another seat with a card', HOST, P1, true, false],
    ['the dealer, an opened seat', HOST, P1, true, true],
    ['the dealer, his own seat', HOST, HOST, false, false],
    ['a guest', P1, HOST, false, false],
  ])('开牌 for %s', (_name, me, seat, enabled, opened) => {
    const html = renderDreamView(ctxFor(2, { hasDealtFirst: true, hands: { [HOST]: ACE, [P1]: TEN }, opened: opened ? { [seat]: true } : {} }, me));
    const btn = between(html, `data-dj-open="${seat}"`, '>');
    expect(btn.includes('disabled')).toBe(!enabled || opened);
  });

  test.each([
    [1, ['暂无其他酒友']],
    [3, ['座2', '座3']],
  ])('the dealer picker of a table of %i', (n, entries) => {
    dreamView.dealerPickerOpen = true;
    const html = renderDreamView(ctxFor(n));
    const picker = html.slice(html.indexOf('djDealerBackdrop'));
    for (const e of entries) expect(picker).toContain(e);
    expect(picker).not.toContain('data-pick-dealer="p_seat00"');
  });

  test('the seat-order dialog numbers the seats and marks the one picked', () => {
    Object.assign(dreamView, { seatOrderOpen: true, swapFirstId: P1 });
    const html = renderDreamView(ctxFor(3, { seatOrder: [P1, HOST, 'p_seat02'] }));
    expect(html).toContain(`class="btn small dj-order-chip primary" data-swap-pid="${P1}">1. 座2<`);
    expect(html).toContain(`data-swap-pid="${HOST}">2. 座1<`);
  });
});
