// A wire-cutting round at a table of three: the host picks six wires, everyone
// cuts in turn on their own page until only the bomb is left, and the next
// round starts with the loser.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { waitForRoom, type Snapshot } from './support/room-hook';
import { closeTable, joinGuest, openTable, relayed, seatTwo, tones, type Table } from './two-device-room';

let t: Table;
let pages: Page[];

beforeAll(async () => {
  t = await openTable();
  const { host, guest } = await seatTwo(t, 'roulette', '4321');
  const third = await joinGuest(t, '第三位');
  await waitForRoom(host, 's.state.players.length === 3');
  pages = [host, guest, third];
});

afterAll(() => closeTable(t));

type Wire = { id: number; isBomb: boolean; cut: boolean; cutById: string; label: string };
type Roulette = { phase: string; wires: Wire[]; turnPlayerId: string; round: number; actionSeq: number; loserId: string; loserName: string; lastWireLabel: string };
const rlOf = (s: Snapshot) => s.state.gameData as unknown as Roulette;

test('three players cut in turn until the bomb is left; the forced loser starts the next round', async () => {
  const [host, guest] = pages;
  await host.click('[data-rl-wires="6"]');
  let s = await waitForRoom(host, 's.state.gameData.wireCount === 6 && s.state.gameData.wires.length === 6');
  for (const p of pages) await waitForRoom(p, 's.state.gameData.wireCount === 6');
  expect(await guest.locator('[data-rl-wires]').count()).toBe(0);
  expect(await guest.locator('.compact-card').innerText()).toContain('3/20人同桌');

  const ids = s.state.players.map((p) => p.id);
  const pageOf = new Map(ids.map((id, i) => [id, pages[i]]));
  const safe = rlOf(s).wires.filter((w) => !w.isBomb).map((w) => w.id);
  expect(safe).toHaveLength(5);

  for (let k = 0; k < safe.length; k++) {
    const turn = rlOf(s).turnPlayerId;
    expect(turn).toBe(ids[k % 3]);
    const mover = pageOf.get(turn)!;
    for (const p of pages) {
      await p.waitForSelector(`[data-cut-wire="${safe[k]}"]`);
      expect(await p.locator('.rl-wire-btn.is-clickable').count()).toBe(p === mover ? 6 - k : 0);
    }
    await mover.click(`[data-cut-wire="${safe[k]}"]`);
    s = await waitForRoom(host, `s.state.gameData.actionSeq === ${k + 2}`);
    for (const p of pages) await waitForRoom(p, `s.state.gameData.actionSeq === ${k + 2}`);
  }

  const end = rlOf(s);
  const loser = ids[safe.length % 3];
  expect(end).toMatchObject({ phase: 'exploded', loserId: loser });
  expect(end.wires.every((w) => w.cut)).toBe(true);
  expect(end.wires.find((w) => w.isBomb)!.cutById).toBe(loser);
  // The banner names the bomb the loser is credited with, not the safe wire cut last.
  expect(end.lastWireLabel).toBe(end.wires.find((w) => w.isBomb)!.label);
  for (const p of pages) {
    await p.waitForSelector('.rl-bomb-stage.is-exploded');
    expect(await p.locator('.rl-boom-banner').innerText()).toBe(`💥 轰隆！【${end.loserName}】剪断了引爆线（${end.lastWireLabel}），立即喝罚！`);
    expect(await p.locator('.rl-seat-chip.is-boom .rl-seat-name').innerText()).toContain(end.loserName);
    // Four snips of two tones each, then the last safe cut sounds as the blast; the new layout played nothing.
    const played = await tones(p);
    expect(played.filter((x) => x === 'triangle')).toHaveLength(8);
    expect(played.filter((x) => x === 'sawtooth')).toHaveLength(1);
  }

  // Anyone may start the next round once the bomb has gone off; the loser cuts first.
  await guest.click('#rouletteNextRoundBtn');
  s = await waitForRoom(host, 's.state.gameData.round === 3 && s.state.gameData.phase === "playing"');
  expect(rlOf(s)).toMatchObject({ turnPlayerId: loser, wires: expect.any(Array) });
  expect(rlOf(s).wires).toHaveLength(6);
  const loserPage = pageOf.get(loser)!;
  await waitForRoom(loserPage, 's.state.gameData.round === 3');
  expect(await loserPage.locator('.wheel-result-banner').innerText()).toContain('轮到你剪线了！');
  expect(relayed(t.relay).actions.every((a) => a.action.type.startsWith('ROULETTE_'))).toBe(true);
});
