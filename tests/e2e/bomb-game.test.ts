// A number-bomb game between two devices, played on the keypads to the explosion.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { enterRoom, setLocked, waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, openTable, relayed, seatTwo, tones, type Table } from './two-device-room';

let t: Table;
let host: Page;
let guest: Page;

beforeAll(async () => {
  t = await openTable();
  ({ host, guest } = await seatTwo(t, 'bomb', '1357'));
});

afterAll(() => closeTable(t));

type Bomb = { phase: string; min: number; max: number; bomb: number; turnPlayerId: string; loserId: string; history: Array<{ value: number }> };
const bombOf = (s: Snapshot) => s.state.gameData as unknown as Bomb;

async function typeOnKeypad(page: Page, digits: string): Promise<void> {
  for (const d of digits) await page.click(`.kp-btn[data-key="${d}"]`);
}

test('the host narrows the range, both take turns on the keypads until the bomb goes off; the boom plays once', async () => {
  await host.click('.bomb-cfg-btn[data-range="50"]');
  await waitForRoom(guest, 's.state.gameData.maxRange === 50');
  expect(await guest.locator('.bomb-cfg-btn[data-range="50"]').isDisabled()).toBe(true);

  await guest.click('#bombStartBtn');
  let s = await waitForRoom(host, 's.state.gameData.phase === "playing"');
  const pages = new Map([[s.state.players[0].id, host], [s.state.players[1].id, guest]]);
  expect(bombOf(s).turnPlayerId).toBe(s.state.players[0].id);

  for (let guesses = 1; bombOf(s).phase === 'playing'; guesses++) {
    const g = bombOf(s);
    const mover = pages.get(g.turnPlayerId)!;
    const waiter = mover === host ? guest : host;
    await mover.waitForSelector('.bomb-keypad:not(.is-disabled)');
    expect(await waiter.locator('.bomb-keypad.is-disabled').count()).toBe(1);
    const value = String(Math.floor((g.min + g.max) / 2));
    await typeOnKeypad(mover, value);
    expect(await mover.locator('#bombSubmitBtn').innerText()).toBe(`💣 确认报数：${value}`);
    await mover.click('#bombSubmitBtn');
    s = await waitForRoom(host, `s.state.gameData.history.length === ${guesses}`);
    await waitForRoom(guest, `s.state.gameData.history.length === ${guesses}`);
  }

  const end = bombOf(s);
  expect(end.history[0].value).toBe(end.bomb);
  for (const page of [host, guest]) {
    await page.waitForSelector('.bomb-exploded-shake');
    expect(await page.locator('.bomb-boom-title').innerText()).toContain(String(end.bomb));
    expect(await page.locator('.chip-boom').innerText()).toBe(`${end.bomb}💥`);
    expect(await page.locator('#bombStartBtn').innerText()).toBe('🔄 再埋一颗新炸弹');
  }

  // Redraws after the explosion (a lock and an unlock reach every device) play nothing more.
  await setLocked(host, true);
  await waitForRoom(guest, 's.state.locked === true');
  await setLocked(host, false);
  await waitForRoom(guest, 's.state.locked === false');
  const booms = async (page: Page) => (await tones(page)).filter((type) => type === 'sawtooth');
  for (const page of [host, guest]) expect(await booms(page)).toHaveLength(1);
  // A page that first draws the room after the explosion hears it once as well:
  // the guest reloads and, the same player again, takes its seat back.
  await guest.reload();
  await enterRoom(guest, { isHost: false, target: t.relay.url });
  const back = await waitForRoom(guest, 's.state.gameData?.phase === "exploded"');
  expect(back.state.players.map((p) => p.id)).toEqual([s.state.players[0].id, back.playerId]);
  expect(back.playerId).toBe(s.state.players[1].id);
  await guest.waitForSelector('.bomb-exploded-shake');
  await setLocked(host, true);
  await waitForRoom(guest, 's.state.locked === true');
  for (const page of [host, guest]) expect(await booms(page)).toHaveLength(1);
  expect(relayed(t.relay).actions.every((a) => a.action.type.startsWith('BOMB_'))).toBe(true);
});
