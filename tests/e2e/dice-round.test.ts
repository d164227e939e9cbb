// A dice round in each mode between two devices: the host's countdown ends the
// roll, once; a guest never sends FINISH_ROLL.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { countBluffFaces, evalDiceHand } from '../../web/src/games/dice/rules';
import { waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, openTable, relayed, seatTwo, type Table } from './two-device-room';

let t: Table;
let host: Page;
let guest: Page;

beforeAll(async () => {
  t = await openTable();
  ({ host, guest } = await seatTwo(t, 'dice', '2468'));
});

afterAll(() => closeTable(t));

type Dice = { phase: string; round: number; mode: string; rolls: Record<string, number[]>; revealedBy: string; wildOne: boolean };
const diceOf = (s: Snapshot) => s.state.gameData as unknown as Dice;

/** Records every value the countdown shows in the main button until the roll ends. */
function watchCountdown(page: Page): Promise<void> {
  return page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { __mwCountdown: string[] }).__mwCountdown = seen;
    new MutationObserver(() => {
      const el = document.getElementById('btnCountdown');
      if (el && seen[seen.length - 1] !== el.textContent) seen.push(el.textContent ?? '');
    }).observe(document.getElementById('app')!, { subtree: true, childList: true, characterData: true });
  });
}

const countdownSeen = (page: Page) =>
  page.evaluate(() => (window as unknown as { __mwCountdown: string[] }).__mwCountdown.map(Number));

/** Waits until both devices show the round ended, and checks the host ended it, once. */
async function rollEndsOnce(round: number, endPhase: string): Promise<Dice> {
  const pred = `s.state.gameData.round === ${round} && s.state.gameData.phase === "${endPhase}"`;
  const end = diceOf(await waitForRoom(host, pred));
  await waitForRoom(guest, pred);
  const { syncs, actions } = relayed(t.relay);
  const ends = syncs.filter((s) => {
    const g = s.gameData as unknown as Dice;
    return g.round === round && g.phase === endPhase;
  });
  expect(ends).toHaveLength(1);
  expect(actions.filter((a) => a.action.type === 'FINISH_ROLL')).toEqual([]);
  return end;
}

async function myFaces(page: Page): Promise<string[]> {
  return page.locator('#myCupArea .cube-3d').evaluateAll((els) => els.map((e) => e.className));
}

test('compare: the guest rolls, both count down from 3, the host ends the roll and the totals show', async () => {
  const hostId = (await waitForRoom(host, 'true')).playerId;
  const guestId = (await waitForRoom(guest, 'true')).playerId;
  await watchCountdown(guest);
  await guest.click('#rollBtn');
  await waitForRoom(guest, 's.state.gameData.phase === "rolling"');
  await guest.waitForSelector('#rollingLockedBtn');
  expect(await host.locator('#countRange').isDisabled()).toBe(true);

  const end = await rollEndsOnce(1, 'revealed');
  expect(end.revealedBy).toBe('倒计时结束');
  const seen = await countdownSeen(guest);
  expect(seen[0]).toBe(3);
  expect(seen).toEqual([...seen].sort((a, b) => b - a));

  const sum = (id: string) => end.rolls[id].reduce((a, b) => a + b, 0);
  for (const [page, mine, theirs] of [[host, hostId, guestId], [guest, guestId, hostId]] as const) {
    await page.waitForSelector('#rollBtn');
    const totals = await page.locator('.total-points-hero > span:first-child').allInnerTexts();
    expect(totals).toEqual([String(sum(theirs)), String(sum(mine))]);
    expect(await page.locator('.crown-icon').count()).toBe(sum(mine) === sum(theirs) ? 0 : 1);
    expect(await myFaces(page)).toEqual(end.rolls[mine].map((f) => `cube-3d show-${f}`));
  }
});

test('zhajinhua: the host picks the mode and rolls; both name the hands', async () => {
  await host.click('#modeZjhBtn');
  await waitForRoom(guest, 's.state.gameData.mode === "zhajinhua" && s.state.gameData.phase === "idle"');
  expect(await guest.locator('.count-label').innerText()).toContain('3');
  await host.click('#rollBtn');
  const end = await rollEndsOnce(2, 'revealed');
  const hostId = (await waitForRoom(host, 'true')).playerId;
  const guestId = (await waitForRoom(guest, 'true')).playerId;
  for (const [page, mine, theirs] of [[host, hostId, guestId], [guest, guestId, hostId]] as const) {
    await page.waitForSelector('#rollBtn');
    const labels = await page.locator('.center-zjh-res').allInnerTexts();
    expect(labels).toEqual([evalDiceHand(end.rolls[theirs]).label, evalDiceHand(end.rolls[mine]).label]);
  }
});

test('bluff: the countdown leads to the cups, peeking uncovers my dice only while held, a challenge reveals', async () => {
  await host.click('#modeBluffBtn');
  await waitForRoom(guest, 's.state.gameData.mode === "bluff" && s.state.gameData.phase === "idle"');
  await guest.click('#rollBtn');
  await rollEndsOnce(3, 'guessing');

  for (const page of [host, guest]) {
    await page.waitForSelector('#revealBtn');
    expect(await page.locator('#myCupArea.cup-covered').count()).toBe(1);
    expect(await page.locator('.peek-tip').innerText()).toBe('按住下方骰区偷看');
    expect(await page.locator('.opponent-zone .mask-lock-face').count()).toBeGreaterThan(0);
  }

  const box = (await guest.locator('#myCupArea').boundingBox())!;
  await guest.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await guest.mouse.down();
  await guest.waitForSelector('#myCupArea:not(.cup-covered)', { state: 'attached' });
  expect(await guest.locator('#myCupArea .mask-cup-face').count()).toBe(0);
  expect(await guest.locator('.opponent-zone .mask-lock-face').count()).toBeGreaterThan(0);
  await guest.mouse.move(5, 5);
  await guest.mouse.up();
  await guest.waitForSelector('#myCupArea.cup-covered', { state: 'attached' });

  await guest.click('#revealBtn');
  const end = diceOf(await waitForRoom(host, 's.state.gameData.phase === "revealed" && s.state.gameData.round === 3'));
  expect(end.revealedBy).toBe('蓝方客');
  const expected = countBluffFaces(end.rolls, end.wildOne).withWild;
  for (const page of [host, guest]) {
    await page.waitForSelector('.summary-card', { state: 'attached' });
    const counts = await page.locator('.sum-item b').allInnerTexts();
    expect(counts.map(Number)).toEqual([1, 2, 3, 4, 5, 6].map((f) => expected[f]));
    expect(await page.locator('.crown-icon').count()).toBe(0);
  }
  expect(relayed(t.relay).actions.map((a) => a.action.type)).toEqual(['ROLL_ALL', 'ROLL_ALL', 'REVEAL_CUPS']);
});
