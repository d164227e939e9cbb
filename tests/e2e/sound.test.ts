// Sound in a real browser through a wrapped AudioContext: the join button's
// effect and the recordings' loading, including one that fails once.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { ensureDistRenderer, launchBrowser, openPage, serveStatic, startRelay, type Relay, type StaticServer } from './support';

let browser: Browser;
let site: StaticServer;
let relay: Relay;

beforeAll(async () => {
  site = await serveStatic(ensureDistRenderer());
  relay = await startRelay({ plain: true });
  browser = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
});

afterAll(async () => {
  await browser?.close();
  await Promise.all([site?.close(), relay?.close()]);
});

// Records each oscillator and gain with its parameter events (absolute times of
// the context's clock) and each decoded recording.
const WRAP_AUDIO = `(() => {
  const Orig = window.AudioContext;
  const log = { oscillators: [], gains: [], decoded: [] };
  window.__audio = log;
  const recordParam = (ctx, param, into) => {
    for (const m of ['setValueAtTime', 'linearRampToValueAtTime', 'exponentialRampToValueAtTime']) {
      const f = param[m].bind(param);
      param[m] = (v, t) => { into.push([m, v, t]); return f(v, t); };
    }
  };
  window.AudioContext = class extends Orig {
    createOscillator() {
      const o = super.createOscillator();
      const rec = { node: o, freq: [], stop: null };
      log.oscillators.push(rec);
      recordParam(this, o.frequency, rec.freq);
      const stop = o.stop.bind(o);
      o.stop = (t) => { rec.stop = t; return stop(t); };
      return o;
    }
    createGain() {
      const g = super.createGain();
      const rec = [];
      log.gains.push(rec);
      recordParam(this, g.gain, rec);
      return g;
    }
    decodeAudioData(data, ok, fail) {
      return super.decodeAudioData(data, (b) => {
        log.decoded.push({ seconds: Math.round(b.duration * 10) / 10, channels: b.numberOfChannels });
        ok && ok(b);
      }, fail);
    }
  };
})();`;

async function join(page: Page): Promise<void> {
  await page.fill('#webWsInput', relay.url);
  await page.click('#webJoinNowBtn');
  await page.waitForSelector('.topbar');
}

describe('sound', () => {
  test('the join button plays the "safe" tone and loads all three recordings', async () => {
    const { page } = await openPage(browser, site.url, { initScript: WRAP_AUDIO });
    await page.waitForSelector('#webJoinNowBtn');
    await join(page);
    // Times relative to the tone's start, its first scheduled value.
    const tones = await page.evaluate(() =>
      (window as any).__audio.oscillators.map((o: any) => {
        const t0 = o.freq[0][2];
        const rel = (t: number) => Math.round((t - t0) * 1000) / 1000;
        return { type: o.node.type, freq: o.freq.map((e: any) => [e[0], e[1], rel(e[2])]), stop: rel(o.stop) };
      }),
    );
    expect(tones).toEqual([{ type: 'sine', freq: [['setValueAtTime', 520, 0]], stop: 0.08 }]);
    const gains = await page.evaluate(() =>
      (window as any).__audio.gains.map((g: any[]) => g.map((e) => [e[0], e[1], Math.round((e[2] - g[0][2]) * 1000) / 1000])),
    );
    expect(gains).toContainEqual([
      ['setValueAtTime', 0.12, 0],
      ['exponentialRampToValueAtTime', 0.001, 0.07],
    ]);
    await page.waitForFunction(() => (window as any).__audio.decoded.length === 3);
    const decoded = await page.evaluate(() => (window as any).__audio.decoded);
    expect(decoded).toHaveLength(3);
    expect(decoded.map((d: { seconds: number }) => d.seconds).sort()).toEqual([1.6, 1.7, 2.7]);
    expect(decoded.every((d: { channels: number }) => d.channels === 2)).toBe(true);
  });

  test('a recording that fails to load is only reported on the console and loaded again next time', async () => {
    const { page, context } = await openPage(browser, 'about:blank', { initScript: WRAP_AUDIO });
    let diceRequests = 0;
    await context.route('**/assets/dice-raw-DjMVdAO5.mp3', (route) =>
      ++diceRequests === 1 ? route.abort('failed') : route.continue(),
    );
    const consoleErrors: string[] = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.goto(site.url);
    await join(page);
    await expect.poll(() => consoleErrors.some((e) => e.startsWith('骰子音效加载失败:'))).toBe(true);
    expect(await page.locator('#mwAlertMask, .mw-toast-banner.show').count()).toBe(0);

    await page.click('#leaveBtn');
    await page.waitForSelector('#webJoinNowBtn');
    await join(page);
    await expect.poll(() => diceRequests).toBe(2);
    await page.waitForFunction(() => (window as any).__audio.decoded.some((d: { seconds: number }) => d.seconds === 1.7));
    expect(consoleErrors.filter((e) => e.includes('音效加载失败'))).toHaveLength(1);
  });
});
