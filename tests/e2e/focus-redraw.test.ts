// A redraw replaces every element; the field being typed into keeps its focus,
// caret and text, and the handlers on the new elements work at once.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { waitForRoom } from './support/room-hook';
import { closeTable, joinGuest, openTable, seatTwo, type Table } from './two-device-room';

let t: Table;
let host: Page;

beforeAll(async () => {
  t = await openTable();
  ({ host } = await seatTwo(t, 'wheel', '2727'));
});

afterAll(() => closeTable(t));

const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLInputElement | null;
    return { widx: el?.dataset.widx ?? null, value: el?.value ?? null, caret: el?.selectionStart ?? null };
  });

test("the host types into the preset editor while a guest joins: the row keeps focus, caret and text", async () => {
  await host.click('#openWheelEditorBtn');
  const row = host.locator('.wheel-draft-inp[data-widx="1"]');
  await row.fill('');
  await row.type('唱歌');
  await host.keyboard.press('ArrowLeft');
  const before = await host.evaluate(() => document.querySelector('.wheel-draft-inp[data-widx="1"]'));
  expect(before).not.toBeNull();

  await joinGuest(t, '第三位');
  await waitForRoom(host, 's.state.players.length === 3');
  await host.waitForSelector('.wheel-top-bar:has-text("3/20人")');
  expect(await focused(host)).toEqual({ widx: '1', value: '唱歌', caret: 1 });

  // Typing goes on in the new element, where the caret was.
  await host.keyboard.type('首');
  expect(await row.inputValue()).toBe('唱首歌');
  await host.click('#wheelSaveEditBtn');
  const s = await waitForRoom(host, 's.state.gameData.items.some((it) => it.text === "唱首歌")');
  expect((s.state.gameData as { items: Array<{ text: string }> }).items[1].text).toBe('唱首歌');
  expect(await host.locator('#wheelEditorBackdrop').count()).toBe(0);
});
