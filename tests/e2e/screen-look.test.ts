// What every screen looks like on a phone: each lobby and each game's screen,
// for the host and for a guest, at 360, 390 and 420 px. Disabled buttons share
// one look, the text on buttons and badges keeps a 4.5:1 contrast, and the
// lines that must not break mid-phrase stay whole; nothing a player must see
// or reach leaves the screen or its box (the top bar, the bomb's ranges, the
// old-maid hands, the invitation with the tunnel form). Screenshots land in
// build/e2e-shots/screens/.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { openPage } from './support/browser';
import { stubBridgeScript } from './support/stub-bridge';
import { enterRoom, waitForRoom } from './support/room-hook';
import { closeTable, openTable, seatTwo, type Table } from './two-device-room';

const WIDTHS = [360, 390, 420];
const HEIGHT = 780;
const GAMES = ['dice', 'bomb', 'poker', 'dream_jinhua', 'wheel', 'roulette'];
const shots = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../build/e2e-shots/screens');

let t: Table;

beforeAll(async () => {
  fs.mkdirSync(shots, { recursive: true });
  t = await openTable();
});

afterAll(() => closeTable(t));

/** Disabled and enabled buttons on screen, with the look that tells them apart. */
function buttonLooks(page: Page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('button')]
      .filter((b) => b.getClientRects().length > 0)
      .map((b) => {
        const cs = getComputedStyle(b);
        return { text: b.textContent!.trim(), disabled: b.disabled, opacity: cs.opacity, cursor: cs.cursor };
      }),
  );
}

/**
 * Every text on a button or badge that falls below 4.5:1 against what lies
 * under it (its own and its ancestors' backgrounds, gradients at their worst
 * stop, over the page colour). Enabled controls only: a disabled one is faded
 * on purpose.
 */
function lowContrast(page: Page) {
  return page.evaluate(() => {
    type Rgba = [number, number, number, number];
    const parse = (text: string): Rgba[] =>
      [...text.matchAll(/rgba?\(([^)]+)\)/g)].map((m) => {
        const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
        return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
      });
    const over = (top: Rgba, under: Rgba): Rgba => {
      const a = top[3];
      return [top[0] * a + under[0] * (1 - a), top[1] * a + under[1] * (1 - a), top[2] * a + under[2] * (1 - a), 1];
    };
    const lum = (c: Rgba) => {
      const ch = c.slice(0, 3).map((v) => {
        const s = v / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * ch[0] + 0.7152 * ch[1] + 0.0722 * ch[2];
    };
    const ratio = (a: Rgba, b: Rgba) => {
      const [l1, l2] = [lum(a), lum(b)].sort((x, y) => y - x);
      return (l1 + 0.05) / (l2 + 0.05);
    };
    /** The candidate colours under an element: one per gradient stop of the nearest layers. */
    const backgrounds = (el: Element): Rgba[] => {
      const layers: Rgba[][] = [];
      for (let e: Element | null = el; e; e = e.parentElement) {
        const cs = getComputedStyle(e);
        const stops = cs.backgroundImage !== 'none' ? parse(cs.backgroundImage) : [];
        const colour = parse(cs.backgroundColor)[0];
        const layer = stops.length ? stops : colour && colour[3] > 0 ? [colour] : [];
        if (layer.length) layers.push(layer);
        if (layer.length && layer.every((c) => c[3] === 1)) break;
      }
      let under: Rgba[] = [[16, 18, 23, 1]];
      for (const layer of layers.reverse()) under = layer.flatMap((top) => under.map((u) => over(top, u)));
      return under;
    };
    const controls = document.querySelectorAll(
      'button, .btn, a, .badge, [class*="badge"], [class*="pill"], [class*="chip"], .dj-status-dot, .rl-seat-num',
    );
    const low: Array<{ text: string; ratio: number; where: string }> = [];
    for (const control of controls) {
      if ((control as HTMLButtonElement).disabled || control.closest('button:disabled')) continue;
      if (control.getClientRects().length === 0) continue;
      const walker = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent!.trim();
        if (!/[\p{L}\p{N}]/u.test(text)) continue;
        const holder = node.parentElement!;
        if (holder.getClientRects().length === 0) continue;
        const fg = parse(getComputedStyle(holder).color)[0];
        const worst = Math.min(...backgrounds(holder).map((bg) => ratio(over(fg, bg), bg)));
        if (worst < 4.5) low.push({ text, ratio: Math.round(worst * 100) / 100, where: control.className || control.tagName });
      }
    }
    return low;
  });
}

/** How many lines `phrase` takes inside the first element matching `selector`, or 0 when it is not there. */
function linesOf(page: Page, selector: string, phrase: string) {
  return page.evaluate(
    ([sel, want]) => {
      const root = document.querySelector(sel);
      if (!root) return 0;
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const at = node.textContent!.indexOf(want);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + want.length);
        const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
        return tops.size;
      }
      return 0;
    },
    [selector, phrase] as const,
  );
}

/** How many lines the inline element matching `selector` takes, or 0 when it is not there. */
function linesOfElement(page: Page, selector: string) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return 0;
    return new Set([...el.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top))).size;
  }, selector);
}

/**
 * Elements matching `selector` that are not wholly on screen: outside the
 * viewport, outside the nearest ancestor matching `box` (when given), or cut
 * by an ancestor that clips its overflow. One line per fault.
 */
function offScreen(page: Page, selector: string, box?: string) {
  return page.evaluate(
    ([sel, boxSel]) => {
      const faults: string[] = [];
      const px = (r: DOMRect) => `[${Math.round(r.left)}..${Math.round(r.right)}]x[${Math.round(r.top)}..${Math.round(r.bottom)}]`;
      const inside = (r: DOMRect, o: { left: number; right: number; top: number; bottom: number }) =>
        r.left >= o.left - 0.5 && r.right <= o.right + 0.5 && r.top >= o.top - 0.5 && r.bottom <= o.bottom + 0.5;
      for (const el of document.querySelectorAll(sel)) {
        if (el.getClientRects().length === 0) continue;
        const r = el.getBoundingClientRect();
        const name = `${el.textContent!.trim() || el.className} ${px(r)}`;
        if (!inside(r, { left: 0, top: 0, right: innerWidth, bottom: innerHeight })) faults.push(`${name} leaves the ${innerWidth} px page`);
        const holder = boxSel ? el.parentElement!.closest(boxSel) : null;
        if (holder && !inside(r, holder.getBoundingClientRect())) faults.push(`${name} leaves its ${boxSel} ${px(holder.getBoundingClientRect())}`);
        for (let a = el.parentElement; a; a = a.parentElement) {
          const cs = getComputedStyle(a);
          if (cs.overflowX === 'visible' && cs.overflowY === 'visible') continue;
          if (!inside(r, a.getBoundingClientRect())) faults.push(`${name} is cut by ${a.className || a.tagName} ${px(a.getBoundingClientRect())}`);
        }
      }
      return faults;
    },
    [selector, box ?? ''] as const,
  );
}

/** The top bar's faults: a control off screen, the game's name cut short, or the bar on two lines. */
async function topbarFaults(page: Page): Promise<string[]> {
  const faults = await offScreen(page, '.topbar button, .topbar .badge');
  const bar = await page.$eval('.topbar', (el) => {
    const name = el.querySelector('.topbar-game-highlight')!;
    const [left, right] = [...el.children].map((g) => g.getBoundingClientRect());
    return { name: name.textContent, full: name.scrollWidth, shown: name.clientWidth, twoLines: right.top >= left.bottom };
  });
  if (bar.full > bar.shown) faults.push(`the game's name ${bar.name} shows ${bar.shown} of ${bar.full} px`);
  if (bar.twoLines) faults.push('the bar takes two lines');
  return faults;
}

/** Lines that must stay whole on a phone, per game: [role, selector, phrase or null for the whole element]. */
const WHOLE_LINES: Record<string, Array<['host' | 'guest', string, string | null]>> = {
  wheel: [
    ['host', '.wheel-top-bar', '（8项 · 2/20人）'],
    ['guest', '.wheel-top-bar', '（8项 · 2/20人）'],
    ['guest', '.wheel-top-bar', '仅房主可切换方案'],
  ],
  roulette: [
    ['host', '.rl-header .row-between > .small', null],
    ['guest', '.rl-header .row-between > .small', null],
  ],
};

async function shoot(page: Page, name: string, width: number): Promise<void> {
  await page.setViewportSize({ width, height: HEIGHT });
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.screenshot({ path: path.join(shots, `${name}-${width}.png`) });
}

describe('lobbies', () => {
  test.each([
    ['desktop', stubBridgeScript(), '#createRoomBtn'],
    ['browser', '', '#webJoinNowBtn'],
  ])('the %s lobby: the name label stays on one line, every control reads well', async (name, initScript, ready) => {
    const { page } = await openPage(t.browser, t.site.url, { initScript });
    await page.waitForSelector(ready);
    for (const width of WIDTHS) {
      await shoot(page, `lobby-${name}`, width);
      expect(await linesOf(page, '.lobby-name-card', '我的酒桌代号（最多4汉字/8字符）'), `at ${width} px`).toBe(1);
      expect(await lowContrast(page), `at ${width} px`).toEqual([]);
    }
    await page.context().close();
  });
});

describe('modals and widgets', () => {
  test('the internet settings, the game menu, the support dialog and an alert read well', async () => {
    const { page } = await openPage(t.browser, t.site.url, { initScript: stubBridgeScript() });
    await page.waitForSelector('#createRoomBtn');
    await page.setViewportSize({ width: 390, height: HEIGHT });
    const low: unknown[] = [];
    const look = async (name: string) => {
      await shoot(page, `widget-${name}`, 390);
      for (const l of await lowContrast(page)) low.push({ name, ...l });
    };
    await page.click('#modeWanBtn');
    await page.click('#lobbyGameTrigger');
    await look('lobby-wan-menu');
    await page.click('#donateAuthorBtn');
    await look('support');
    await page.evaluate(() => (window as any).__mwTest.showAlert('无法加入对局', '无法加入对局'));
    await look('alert');
    expect(low).toEqual([]);
    await page.context().close();
  });
});

// An internet room's badge (🌐 and the room id) and "邀请链接" are the widest
// host bar; the room need not connect for its frame to be drawn.
describe("an internet room's top bar", () => {
  test.each(GAMES)('%s: the host\'s controls and the game\'s name keep one line on screen', async (game) => {
    const { page, context } = await openPage(t.browser, t.site.url, { initScript: stubBridgeScript() });
    await enterRoom(page, { isHost: true, target: '8888', roomId: '8888', mode: 'wan', wan: { serverAddr: t.relay.url }, gameType: game });
    await page.waitForSelector('#qrToggleBtn');
    for (const width of WIDTHS) {
      await shoot(page, `topbar-wan-${game}`, width);
      expect(await topbarFaults(page), `at ${width} px`).toEqual([]);
    }
    await context.close();
  });
});

describe('the invitation of a LAN room in the desktop window', () => {
  test('with the tunnel form unfolded, every field and "收起二维码" can be scrolled to and then lie on screen', async () => {
    const beacon = { roomId: '1', hostName: '房主', wsUrl: t.relay.url, webUrl: `http://10.231.0.2:9526/?ws=${t.relay.url}`, locked: false, playerCount: 1 };
    const { page, context } = await openPage(t.browser, t.site.url, {
      initScript: stubBridgeScript({ start_host_room: { value: beacon }, stop_host_room: { value: null } }),
      storage: { mirthwick_name_v2: '房主' },
    });
    await page.click('#createRoomBtn');
    await page.click('#toggleFrpFormBtn');
    await page.waitForSelector('#frpAddrInp');
    const controls = page.locator('.qr-modal-card').locator('input:visible, .mw-cselect-trigger:visible, button:visible');
    const low: unknown[] = [];
    for (const width of WIDTHS) {
      await shoot(page, 'invite-tunnel-form', width);
      for (const l of await lowContrast(page)) low.push({ width, ...l });
      const count = await controls.count();
      expect(await controls.nth(count - 1).textContent()).toBe('收起二维码');
      for (let i = 0; i < count; i++) {
        await controls.nth(i).scrollIntoViewIfNeeded();
        const id = await controls.nth(i).evaluate((el) => el.id || el.className);
        const seen = await controls.nth(i).evaluate((el) => {
          const r = el.getBoundingClientRect();
          const card = el.closest('.qr-modal-card')!.getBoundingClientRect();
          const within = (o: { left: number; right: number; top: number; bottom: number }) =>
            r.left >= o.left - 0.5 && r.right <= o.right + 0.5 && r.top >= o.top - 0.5 && r.bottom <= o.bottom + 0.5;
          return { onPage: within({ left: 0, top: 0, right: innerWidth, bottom: innerHeight }), inCard: within(card) };
        });
        expect(seen, `${id} at ${width} px`).toEqual({ onPage: true, inCard: true });
      }
      await shoot(page, 'invite-tunnel-form-end', width);
    }
    expect(low).toEqual([]);
    await context.close();
  });
});

describe.each(GAMES)('the %s screen', (game) => {
  let host: Page;
  let guest: Page;

  beforeAll(async () => {
    ({ host, guest } = await seatTwo(t, game, String(3000 + GAMES.indexOf(game))));
  });

  afterAll(async () => {
    await Promise.all([host?.context().close(), guest?.context().close()]);
  });

  test('at phone widths, for the host and a guest', async () => {
    const low: unknown[] = [];
    for (const width of WIDTHS) {
      for (const [role, page] of [['host', host], ['guest', guest]] as const) {
        await shoot(page, `${game}-${role}`, width);
        for (const l of await lowContrast(page)) low.push({ role, width, ...l });
        expect(await topbarFaults(page), `${role} at ${width} px`).toEqual([]);
        if (game === 'bomb') expect(await offScreen(page, '.bomb-cfg-btn', '.seg-bomb-range'), `${role} at ${width} px`).toEqual([]);
        for (const [who, selector, phrase] of WHOLE_LINES[game] ?? []) {
          if (who !== role) continue;
          const lines = phrase === null ? await linesOfElement(page, selector) : await linesOf(page, selector, phrase);
          expect(lines, `${role} at ${width} px: ${phrase ?? selector}`).toBe(1);
        }
      }
    }
    expect(low).toEqual([]);
  });

  test("the host's invitation (multi-player games) and game menu read well", async () => {
    await host.setViewportSize({ width: 390, height: HEIGHT });
    const low: Awaited<ReturnType<typeof lowContrast>> = [];
    // A two-player room's invitation closes by itself once the opponent is in.
    if (['dream_jinhua', 'wheel', 'roulette'].includes(game)) {
      await host.click('#qrToggleBtn');
      await host.waitForSelector('#qrModalBackdrop');
      await shoot(host, `${game}-host-invite`, 390);
      low.push(...(await lowContrast(host)));
      await host.click('#closeQrModalBtn');
    }
    await host.click('#moreGamesBtn');
    await shoot(host, `${game}-host-more`, 390);
    low.push(...(await lowContrast(host)));
    await host.click('#closeMoreGamesBtn');
    expect(low).toEqual([]);
  });

  test("a guest's disabled buttons look disabled, all alike, and the enabled ones do not", async () => {
    const looks = await buttonLooks(guest);
    const disabled = looks.filter((b) => b.disabled);
    // Only the wheel offers a guest nothing disabled: anyone may spin.
    if (game !== 'wheel') expect(disabled.length).toBeGreaterThan(0);
    for (const b of disabled) expect({ text: b.text, opacity: b.opacity, cursor: b.cursor }).toEqual({ text: b.text, opacity: '0.55', cursor: 'not-allowed' });
    for (const b of looks.filter((l) => !l.disabled)) expect({ text: b.text, opacity: b.opacity, cursor: b.cursor }).toEqual({ text: b.text, opacity: '1', cursor: 'pointer' });
  });
});

describe('the old maid table', () => {
  let host: Page;
  let guest: Page;

  beforeAll(async () => {
    ({ host, guest } = await seatTwo(t, 'poker', '3100'));
  });

  afterAll(async () => {
    await Promise.all([host?.context().close(), guest?.context().close()]);
  });

  // Old-maid hands of every size at every width: a few deals in a row, each
  // drawn from both sides (one player's hand is the other's face-down row).
  test('every card of both hands is on screen, for the host and a guest', async () => {
    await host.click('.poker-sub-btn[data-sub="oldmaid"]');
    await waitForRoom(guest, 's.state.gameData.subMode === "oldmaid"');
    for (let deal = 0; deal < 4; deal++) {
      const { round } = (await waitForRoom(host, 'true')).state.gameData as { round: number };
      // A deal during play starts a new hand, as the deal button does between hands.
      await host.evaluate(() => (window as any).__mwTest.sendAction({ type: 'POKER_DEAL' }));
      const seen = await waitForRoom(guest, `s.state.gameData.round !== ${round}`);
      const hands = Object.values((seen.state.gameData as { hands: Record<string, unknown[]> }).hands).map((h) => h.length);
      for (const width of WIDTHS) {
        for (const [role, page] of [['host', host], ['guest', guest]] as const) {
          await waitForRoom(page, `s.state.gameData.round !== ${round}`);
          await shoot(page, `poker-oldmaid-${deal}-${role}`, width);
          const where = `deal ${deal} (hands ${hands.join(' and ')}), ${role} at ${width} px`;
          expect(await offScreen(page, '.om-my-row .poker-card', '.poker-my-felt'), where).toEqual([]);
          expect(await offScreen(page, '.om-opp-row .poker-card', '.poker-opp-zone'), where).toEqual([]);
        }
      }
    }
  });
});
