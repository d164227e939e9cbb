// What every screen looks like on a phone: each lobby and each game's screen,
// for the host and for a guest, at 360, 390 and 420 px. Disabled buttons share
// one look, the text on buttons and badges keeps a 4.5:1 contrast, and the
// lines that must not break mid-phrase stay whole. Screenshots land in
// build/e2e-shots/screens/.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { openPage } from './support/browser';
import { stubBridgeScript } from './support/stub-bridge';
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
