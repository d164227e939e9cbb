// A wheel spin in a room of three: a guest spins, another guest joins during
// the spin, and every device settles once on the same result, its disk at rest
// on the drawn segment.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, joinGuest, openTable, relayed, seatTwo, tones, type Table } from './two-device-room';

let t: Table;
let host: Page;
let guest: Page;

beforeAll(async () => {
  t = await openTable();
  ({ host, guest } = await seatTwo(t, 'wheel', '2626'));
});

afterAll(() => closeTable(t));

type Wheel = { phase: string; spinSeq: number; selectedIndex: number; resultText: string; resultIcon: string; rotationDeg: number; spinnerName: string; items: unknown[] };
const wheelOf = (s: Snapshot) => s.state.gameData as unknown as Wheel;

/** Records the banner's distinct states (idle, spin, hit) as the page redraws. */
const WATCH_BANNER = `(() => {
  const seen = [];
  window.__mwBanner = seen;
  const note = () => {
    const el = document.querySelector('.wheel-result-banner');
    if (!el) return;
    const state = el.classList.contains('is-hit') ? 'hit' : el.textContent.includes('正在高速转动') ? 'spin' : 'idle';
    if (seen[seen.length - 1] !== state) seen.push(state);
  };
  new MutationObserver(note).observe(document.getElementById('app'), { subtree: true, childList: true });
  note();
})()`;

const bannerSeen = (page: Page) => page.evaluate(() => (window as unknown as { __mwBanner: string[] }).__mwBanner.slice());

/** The disk's resting angle in [0, 360), read from its computed transform. */
const diskAngle = (page: Page) =>
  page.evaluate(() => {
    const m = new DOMMatrix(getComputedStyle(document.getElementById('wheelDiskEl')!).transform);
    return (((Math.atan2(m.b, m.a) * 180) / Math.PI) % 360 + 360) % 360;
  });

test('a guest spins, a late guest joins mid-spin, and all three settle once on the same result', async () => {
  await host.waitForSelector('#openWheelEditorBtn:not([disabled])');
  expect(await guest.locator('.wheel-top-bar').innerText()).toContain('仅房主可切换方案');
  for (const page of [host, guest]) await page.evaluate(WATCH_BANNER);

  await guest.click('#spinWheelBtn');
  await waitForRoom(host, 's.state.gameData.phase === "spinning"');
  const late = await joinGuest(t, '迟到者');
  await late.evaluate(WATCH_BANNER);
  await waitForRoom(guest, 's.state.players.length === 3');
  // The guest's disk was drawn anew for the join: its turn goes on where it had got to, not from the start.
  const motion = await guest.evaluate(() =>
    document.getElementById('wheelDiskEl')!.getAnimations().map((a) => [a.constructor.name, Number(a.effect!.getTiming().delay)]),
  );
  expect(motion.map(([kind]) => kind).sort()).toEqual(['CSSAnimation', 'CSSTransition']);
  for (const [, delay] of motion) expect(delay).toBeLessThan(0);
  await late.waitForSelector('#spinWheelBtn[disabled]');
  await host.waitForSelector('#openWheelEditorBtn[disabled]');

  const ends: Wheel[] = [];
  for (const page of [host, guest, late]) ends.push(wheelOf(await waitForRoom(page, 's.state.gameData.phase === "settled"')));
  const end = ends[0];
  expect(end).toMatchObject({ spinSeq: 1, spinnerName: '蓝方客' });
  expect(end.selectedIndex).toBeGreaterThanOrEqual(0);
  for (const other of ends) expect(other).toEqual(end);

  const seg = 360 / end.items.length;
  for (const page of [host, guest, late]) {
    await page.waitForSelector('.wheel-result-banner.is-hit');
    expect(await page.locator('.wheel-result-text').innerText()).toBe(`${end.resultText} ${end.resultIcon}`);
    await page.waitForSelector('#spinWheelBtn:not([disabled])');
    // The segment under the pointer at the top is the drawn one.
    const under = (((360 - (await diskAngle(page))) % 360) + 360) % 360;
    expect(Math.floor(under / seg)).toBe(end.selectedIndex);
  }
  expect(await bannerSeen(host)).toEqual(['idle', 'spin', 'hit']);
  expect(await bannerSeen(guest)).toEqual(['idle', 'spin', 'hit']);
  expect(await bannerSeen(late)).toEqual(['spin', 'hit']);

  // The relay carried one spin and one settled state after it; the host's own watcher settled it.
  const { syncs, actions } = relayed(t.relay);
  const phases = syncs.map((s) => (s.gameData as { phase?: string } | null)?.phase).filter((p, i, all) => p !== all[i - 1]);
  expect(phases).toEqual(['idle', 'spinning', 'settled']);
  expect(actions.filter((a) => a.action.type === 'WHEEL_SPIN')).toHaveLength(1);

  // The join's redraw did not start the music again: the host played its eleven notes once.
  expect((await tones(host)).filter((type) => type === 'sawtooth')).toHaveLength(11);
  for (const page of [guest, late]) {
    expect((await tones(page)).filter((type) => type === 'sawtooth').length).toBeLessThanOrEqual(11);
  }
});
