// One hand of each card game between two devices: three-card hands with peek,
// cover, hold and showdown; half-point blackjack with a hit and two stands; old
// maid drawn to the end. The deal sounds play once per deal on both devices.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Card } from '../../web/src/games/cards';
import { blackjackPoints } from '../../web/src/games/poker/blackjack-score';
import { evalThreeCards } from '../../web/src/games/poker/three-card';
import { waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, openTable, relayed, seatTwo, type Table } from './two-device-room';

let t: Table;
let host: Page;
let guest: Page;
let hostId: string;
let guestId: string;

// Counts the recordings each page starts (the one-sample silent buffer that wakes the output is left out).
const RECORD_BUFFERS = `(() => {
  const starts = [];
  window.__mwBuffers = starts;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer && this.buffer.length > 1) starts.push(this.buffer.duration);
    return start.apply(this, args);
  };
})();`;

beforeAll(async () => {
  t = await openTable();
  ({ host, guest } = await seatTwo(t, 'poker', '2580'));
  hostId = (await waitForRoom(host, 'true')).playerId;
  guestId = (await waitForRoom(guest, 'true')).playerId;
  for (const page of [host, guest]) await page.evaluate(RECORD_BUFFERS);
});

afterAll(() => closeTable(t));

type Poker = {
  subMode: string;
  phase: string;
  round: number;
  dealSeq: number;
  hands: Record<string, Card[]>;
  stood: Record<string, boolean>;
  turnPlayerId: string | null;
  winnerId: string | null;
  loserId: string | null;
};
const pokerOf = (s: Snapshot) => s.state.gameData as unknown as Poker;

const recordings = (page: Page) => page.evaluate(() => (window as unknown as { __mwBuffers: number[] }).__mwBuffers.length);

async function waitRecordings(page: Page, count: number): Promise<void> {
  await page.waitForFunction((n) => (window as unknown as { __mwBuffers: number[] }).__mwBuffers.length >= n, count);
}

const myFaceUp = (page: Page) => page.locator('.poker-my-felt .poker-card:not(.poker-back)').count();
const myFaceDown = (page: Page) => page.locator('.poker-my-felt .poker-back').count();

async function bothSee(predicate: string): Promise<Poker> {
  await waitForRoom(guest, predicate);
  return pokerOf(await waitForRoom(host, predicate));
}

test('three-card hands: blind deal, peek, cover and hold, showdown with the better hand crowned', async () => {
  // Only the host's checkbox takes input.
  expect(await guest.locator('#poker235Toggle.readonly-bright-check').count()).toBe(1);
  await host.click('#poker235Toggle');
  await bothSee('s.state.gameData.special235 === false');
  expect(await guest.locator('#poker235Toggle').isChecked()).toBe(false);

  await guest.click('#pokerDealBtn');
  const dealt = await bothSee('s.state.gameData.phase === "playing" && s.state.gameData.dealSeq === 1');
  for (const page of [host, guest]) {
    await page.waitForSelector('#pokerPeekBtn');
    expect(await myFaceDown(page)).toBe(3);
    expect(await page.locator('.poker-opp-zone .poker-back').count()).toBe(3);
    expect(await page.locator('.poker-my-stage .poker-status-pill.blind').innerText()).toBe('🕶 闷牌中');
    await waitRecordings(page, 6);
  }

  await host.click('#pokerPeekBtn');
  await waitForRoom(guest, `s.state.gameData.peeked[${JSON.stringify(hostId)}] === true`);
  await host.waitForSelector('#pokerCoverBtn');
  expect(await myFaceUp(host)).toBe(3);
  expect(await host.locator('.poker-my-stage .center-zjh-res').innerText()).toBe(evalThreeCards(dealt.hands[hostId]).label);
  expect(await guest.locator('.poker-opp-zone .poker-status-pill.peeked').innerText()).toBe('👁 已看牌');
  expect(await myFaceDown(guest)).toBe(3);

  await host.click('#pokerCoverBtn');
  await host.waitForSelector('#pokerHoldPeekBtn');
  expect(await myFaceDown(host)).toBe(3);
  const box = (await host.locator('#pokerHoldPeekBtn').boundingBox())!;
  await host.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await host.mouse.down();
  await host.waitForSelector('.poker-my-felt .suit-red, .poker-my-felt .suit-black');
  expect(await myFaceUp(host)).toBe(3);
  await host.mouse.up();
  await host.waitForFunction(() => document.querySelectorAll('.poker-my-felt .poker-back').length === 3);

  await guest.click('#pokerRevealBtn');
  const end = await bothSee('s.state.gameData.phase === "revealed"');
  for (const [page, mine, theirs] of [[host, hostId, guestId], [guest, guestId, hostId]] as const) {
    await page.waitForSelector('#pokerDealBtn');
    expect(await page.locator('.poker-card:not(.poker-back)').count()).toBe(6);
    const labels = (await page.locator('.center-zjh-res').allInnerTexts()).map((l) => l.replace('👑', ''));
    expect(labels).toEqual([evalThreeCards(end.hands[theirs]).label, evalThreeCards(end.hands[mine]).label]);
    const crowned = await page.locator('.poker-my-stage .crown-icon').count();
    expect(crowned).toBe(end.winnerId === mine ? 1 : 0);
    expect(await page.locator('.crown-icon').count()).toBe(end.winnerId ? 1 : 0);
  }
});

test('three-card fold: the folder drinks, the other wins without a showdown', async () => {
  await host.click('#pokerDealBtn');
  await bothSee('s.state.gameData.phase === "playing" && s.state.gameData.dealSeq === 2');
  await guest.waitForSelector('#pokerFoldBtn');
  await guest.click('#pokerFoldBtn');
  await bothSee('s.state.gameData.phase === "folded"');
  for (const [page, own, other] of [[guest, '已弃牌认喝', '不战而胜👑'], [host, '对方弃牌👑', '已弃牌认喝']] as const) {
    await page.waitForSelector('#pokerDealBtn');
    expect(await page.locator('.poker-my-stage .player-header-grid .hdr-center').innerText()).toBe(own);
    expect(await page.locator('.poker-opp-zone .hdr-center').innerText()).toBe(other);
    expect(await page.locator('.poker-opp-zone .poker-back').count()).toBe(3);
  }
});

test('blackjack: the host picks it, both are dealt face up, the guest hits, both stand and the hands are compared', async () => {
  const before = await Promise.all([recordings(host), recordings(guest)]);
  expect(await guest.locator('.poker-sub-btn[data-sub="blackjack"]').isDisabled()).toBe(true);
  // The current sub-mode's button sends nothing: only the switch to blackjack goes out.
  const syncs = relayed(t.relay).syncs.length;
  await host.click('.poker-sub-btn[data-sub="zhajinhua"]');
  await host.click('.poker-sub-btn[data-sub="blackjack"]');
  await bothSee('s.state.gameData.subMode === "blackjack" && s.state.gameData.phase === "idle"');
  expect(relayed(t.relay).syncs.length).toBe(syncs + 1);
  await host.click('#pokerDealBtn');
  let g = await bothSee('s.state.gameData.subMode === "blackjack" && s.state.gameData.dealSeq === 3');
  for (const [page, mine] of [[host, hostId], [guest, guestId]] as const) {
    await page.waitForSelector('.poker-my-felt .poker-card');
    expect(await myFaceUp(page)).toBe(2);
    if (g.phase === 'playing') expect(await page.locator('.poker-opp-zone .poker-back').count()).toBe(2);
    expect(await page.locator('.poker-my-stage .center-zjh-res').innerText()).toContain(
      blackjackPoints(g.hands[mine]).label,
    );
  }
  await waitRecordings(host, before[0] + 4);
  await waitRecordings(guest, before[1] + 4);

  let hits = 0;
  if (g.phase === 'playing' && !g.stood[guestId]) {
    // A tap on the felt covers the hand; pressing it shows the cards until a release anywhere.
    await guest.click('#pokerBjCardArea');
    await guest.waitForSelector('#pokerBjCardArea.is-hold-peek-zone');
    expect(await myFaceDown(guest)).toBe(2);
    expect(await guest.locator('.poker-my-stage .poker-status-pill.peeked').innerText()).toBe('🕶 已盖牌 · 长按偷看');
    const felt = (await guest.locator('#pokerBjCardArea').boundingBox())!;
    await guest.mouse.move(felt.x + 10, felt.y + 10);
    await guest.mouse.down();
    await guest.waitForFunction(() => document.querySelectorAll('.poker-my-felt .poker-back').length === 0);
    await guest.mouse.move(5, 5);
    await guest.mouse.up();
    await guest.waitForFunction(() => document.querySelectorAll('.poker-my-felt .poker-back').length === 2);
    // The hit uncovers the hand so the new card is seen.
    await guest.click('#bjHitBtn');
    g = await bothSee('s.state.gameData.dealSeq === 4');
    hits = 1;
    await guest.waitForFunction(() => document.querySelectorAll('.poker-my-felt .poker-card').length === 3);
    expect(await myFaceUp(guest)).toBe(3);
  }
  for (const [page, id] of [[guest, guestId], [host, hostId]] as const) {
    if (g.phase === 'playing' && !g.stood[id]) {
      await page.click('#bjStandBtn');
      g = await bothSee(`s.state.gameData.stood[${JSON.stringify(id)}] === true`);
    }
  }
  const end = await bothSee('s.state.gameData.phase === "revealed"');
  for (const [page, mine, theirs] of [[host, hostId, guestId], [guest, guestId, hostId]] as const) {
    await page.waitForSelector('#pokerDealBtn');
    const labels = (await page.locator('.center-zjh-res').allInnerTexts()).map((l) => l.replace('👑', ''));
    expect(labels).toEqual([blackjackPoints(end.hands[theirs]).label, blackjackPoints(end.hands[mine]).label]);
    expect(await page.locator('.poker-my-stage .crown-icon').count()).toBe(end.winnerId === mine ? 1 : 0);
  }
  await waitRecordings(host, before[0] + 4 + hits);
  await waitRecordings(guest, before[1] + 4 + hits);
});

test('old maid: drawn in turn until one hand is empty; the other player is left with the turtle', async () => {
  await host.click('.poker-sub-btn[data-sub="oldmaid"]');
  await bothSee('s.state.gameData.subMode === "oldmaid" && s.state.gameData.phase === "idle"');
  const before = await Promise.all([recordings(host), recordings(guest)]);
  await guest.click('#pokerDealBtn');
  let g = await bothSee('s.state.gameData.subMode === "oldmaid" && s.state.gameData.round === 4');
  // The fourth deal of the record opens with the guest.
  expect(g.turnPlayerId).toBe(g.phase === 'playing' ? guestId : null);
  expect(g.dealSeq).toBe(4);
  await guest.waitForSelector('.om-event-bar');
  expect(await Promise.all([recordings(host), recordings(guest)])).toEqual(before);

  const pages = new Map([[hostId, host], [guestId, guest]]);
  let shuffled = false;
  for (let draws = 0; g.phase === 'playing' && draws < 200; draws++) {
    const mover = pages.get(g.turnPlayerId!)!;
    const waiter = mover === host ? guest : host;
    const hands = JSON.stringify(JSON.stringify(g.hands));
    await waitForRoom(mover, `JSON.stringify(s.state.gameData.hands) === ${hands}`);
    await waitForRoom(waiter, `JSON.stringify(s.state.gameData.hands) === ${hands}`);
    expect(await waiter.locator('[data-draw-idx]').count()).toBe(0);
    expect(await waiter.locator('.poker-opp-zone .poker-status-pill').innerText()).toBe('对方抽牌中...');
    const waiterId = mover === host ? guestId : hostId;
    if (!shuffled && g.hands[waiterId].length > 1) {
      // A shuffle may leave the order as it was, so wait for its state to go out rather than for a change.
      const syncs = relayed(t.relay).syncs.length;
      await waiter.click('#omShuffleBtn');
      await expect.poll(() => relayed(t.relay).syncs.length).toBeGreaterThan(syncs);
      g = pokerOf((await waitForRoom(host, 'true')));
      shuffled = true;
      continue;
    }
    await mover.click('.poker-opp-zone [data-draw-idx="0"]');
    g = pokerOf(await waitForRoom(host, `JSON.stringify(s.state.gameData.hands) !== ${hands}`));
  }
  expect(shuffled).toBe(true);

  const end = await bothSee('s.state.gameData.phase === "revealed"');
  expect(end.hands[end.winnerId!]).toEqual([]);
  expect(end.hands[end.loserId!].map((c) => c.rank)).toEqual([99]);
  for (const [page, mine] of [[host, hostId], [guest, guestId]] as const) {
    await page.waitForSelector('#pokerDealBtn');
    const own = await page.locator('.poker-my-stage .center-zjh-res').innerText();
    if (end.winnerId === mine) {
      expect(own).toBe('清空获胜👑');
      expect(await page.locator('.poker-opp-zone .poker-turtle').count()).toBe(1);
    } else {
      expect(own).toBe('留下乌龟 🐢');
      expect(await page.locator('.poker-my-felt .poker-turtle').count()).toBe(1);
    }
  }
  expect(relayed(t.relay).actions.every((a) => a.action.type.startsWith('POKER_'))).toBe(true);
});
