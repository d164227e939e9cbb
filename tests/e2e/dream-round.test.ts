// A dream-jinhua round at a table of three: the host deals, a guest peeks and
// holds the covered card to look again, the dealer opens that guest, a refill
// serves the pair and the seat that asked for a swap, and the deal moves on.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, joinGuest, openTable, relayed, seatTwo, type Table } from './two-device-room';

let t: Table;
let host: Page;
let guest: Page;
let third: Page;
let ids: string[];

beforeAll(async () => {
  t = await openTable();
  ({ host, guest } = await seatTwo(t, 'dream_jinhua', '5678'));
  third = await joinGuest(t, '第三位');
  const s = await waitForRoom(host, 's.state.players.length === 3');
  ids = s.state.players.map((p) => p.id);
});

afterAll(() => closeTable(t));

type Card = { label: string; symbol: string };
type Dream = {
  dealerId: string; dealSeq: number; dealtCount: number; seatOrder: string[]; publicCard: Card | null;
  hands: Record<string, Card>; lastDealtTargets: string[]; lastDealCount: number; notice: string;
};
const djOf = (s: Snapshot) => s.state.gameData as unknown as Dream;
const all = () => [host, guest, third];

async function everywhere(predicate: string): Promise<Snapshot> {
  for (const p of all()) await waitForRoom(p, predicate);
  return waitForRoom(host, predicate);
}

const myCardDown = (p: Page) => p.locator('#djMyCardHalf .poker-back').count();

test('deal, peek, hold to look, open, refill and hand the deal on', async () => {
  const [hostId, guestId, thirdId] = ids;
  expect(await guest.locator('#djDealBtn').innerText()).toBe('⏳ 等待庄家发牌');
  expect(await guest.locator('#djDealBtn').isDisabled()).toBe(true);

  await host.click('#djDealBtn');
  let s = await everywhere('s.state.gameData.dealSeq === 1');
  expect(djOf(s)).toMatchObject({ dealtCount: 4, lastDealtTargets: [hostId, guestId, thirdId] });
  for (const p of all()) {
    await p.waitForSelector('.dj-notice-line:has-text("首轮发牌完成（共发 4 张）")');
    expect(await myCardDown(p)).toBe(1);
    expect(await p.locator('.dj-public-half .poker-card:not(.poker-back)').count()).toBe(1);
    expect(await p.locator('.dj-deck-bar').innerText()).toContain('已发 4 · 剩 48 张');
  }

  // The guest peeks: its own card turns up, and every device sees the seat as looked at.
  await guest.click('#djPeekBtn');
  await everywhere(`s.state.gameData.peeked["${guestId}"] === true`);
  await guest.waitForSelector('#djMyCardHalf .poker-card:not(.poker-back)');
  const guestCard = djOf(s).hands[guestId];
  expect(await guest.locator('#djMyCardHalf .card-center-suit').innerText()).toBe(guestCard.symbol);
  await host.waitForSelector('.dj-col-right .dj-status-dot.is-peeked');

  // A tap covers it; it shows only while held, and covers again on release.
  await guest.click('#djMyCardHalf');
  await guest.waitForSelector('#djMyCardHalf.is-hold-peek-zone');
  expect(await myCardDown(guest)).toBe(1);
  expect(await guest.locator('#djMyCardHalf .dj-half-label').innerText()).toBe('我的手牌（长按偷看）');
  const box = (await guest.locator('#djMyCardHalf').boundingBox())!;
  await guest.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await guest.mouse.down();
  await guest.waitForSelector('#djMyCardHalf .poker-card:not(.poker-back)');
  await guest.mouse.up();
  await guest.waitForSelector('#djMyCardHalf .poker-back');

  // The third seat asks for a new card; the dealer opens the guest.
  await third.click(`[data-dj-swap="${thirdId}"]`);
  await everywhere(`s.state.gameData.wantSwap["${thirdId}"] === true`);
  expect(await host.locator(`[data-dj-open="${guestId}"]`).isDisabled()).toBe(false);
  expect(await guest.locator(`[data-dj-open="${hostId}"]`).isDisabled()).toBe(true);
  await host.click(`[data-dj-open="${guestId}"]`);
  await everywhere(`s.state.gameData.opened["${guestId}"] === true`);
  for (const p of all()) {
    expect(await p.locator('.dj-col-right .dj-opened-card').innerText()).toBe(guestCard.label + guestCard.symbol);
  }

  // The refill serves the opened pair and the swap, and renews the public card.
  const before = djOf(await waitForRoom(host, 's.connected'));
  await host.click('#djDealBtn');
  s = await everywhere('s.state.gameData.dealSeq === 2');
  expect(djOf(s)).toMatchObject({ lastDealtTargets: [hostId, guestId, thirdId], lastDealCount: 4, dealtCount: 8 });
  expect(djOf(s).publicCard).not.toEqual(before.publicCard);
  for (const p of all()) {
    await p.waitForSelector('.dj-notice-line:has-text("已补发 4 张牌（含刷新公共牌）")');
    expect(await p.locator('.dj-opened-card').count()).toBe(0);
    expect(await myCardDown(p)).toBe(1);
  }

  // The deal goes to the third seat.
  await host.click('#djTransferBtn');
  const picks = await host.locator('[data-pick-dealer]').allInnerTexts();
  expect(picks).toEqual(['蓝方客', '第三位']);
  await host.click(`[data-pick-dealer="${thirdId}"]`);
  await everywhere(`s.state.gameData.dealerId === "${thirdId}"`);
  await third.waitForSelector('#djDealBtn:has-text("🃏 补牌 / 发下一轮")');
  expect(await host.locator('#djDealBtn').isDisabled()).toBe(true);
  expect(await host.locator('#djDealerBackdrop').count()).toBe(0);

  // The guest renames itself; the host swaps two seats.
  await guest.click('#djRenameMeBtn');
  await guest.fill('#djRenameInput', '  新名字  ');
  // A state that arrives while the guest types redraws the page; the typed text stays.
  await host.click('#djPeekBtn');
  await waitForRoom(guest, `s.state.gameData.peeked["${hostId}"] === true`);
  expect(await guest.inputValue('#djRenameInput')).toBe('  新名字  ');
  expect(await guest.evaluate(() => document.activeElement?.id)).toBe('djRenameInput');
  await guest.press('#djRenameInput', 'Enter');
  await everywhere(`s.state.players[1].name === "新名字"`);
  await host.waitForSelector('.dj-seat-name:has-text("新名字")');
  await host.click('#djSeatOrderBtn');
  await host.click(`[data-swap-pid="${guestId}"]`);
  await host.click(`[data-swap-pid="${thirdId}"]`);
  s = await everywhere(`s.state.gameData.seatOrder[1] === "${thirdId}"`);
  expect(djOf(s).seatOrder).toEqual([hostId, thirdId, guestId]);
  await host.click('#closeSeatOrderBtn');
  expect(await guest.locator('.dj-col-right .dj-seat-name').innerText()).toBe('第三位');
  expect(relayed(t.relay).actions.every((a) => a.action.type.startsWith('DJ_'))).toBe(true);
});
