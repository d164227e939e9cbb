// Helpers of the screen tests: a bridge whose answers can be held back, and
// reading the room snapshot and the QR canvas of a page.
import jsQR from 'jsqr';
import type { Page } from 'playwright-core';

/**
 * A stub bridge that records calls in window.__mwBridgeCalls and answers from a
 * table; a command listed in `held` waits until the test runs
 * window.__mwRelease(cmd).
 */
export function heldBridgeScript(answers: Record<string, { value: unknown } | { error: string }>, held: string[]): string {
  return `(() => {
    const answers = ${JSON.stringify(answers)};
    const held = ${JSON.stringify(held)};
    const waiting = {};
    const calls = [];
    window.__mwBridgeCalls = calls;
    window.__mwRelease = (cmd) => { (waiting[cmd] || []).splice(0).forEach((f) => f()); };
    window.__MIRTHWICK_IPC__ = {
      invoke(cmd, args) {
        calls.push({ cmd, args: args ?? null });
        const answer = () => {
          const a = answers[cmd];
          if (!a) return Promise.reject('Command ' + cmd + ' not found');
          return 'error' in a ? Promise.reject(a.error) : Promise.resolve(a.value);
        };
        if (!held.includes(cmd)) return answer();
        return new Promise((resolve) => (waiting[cmd] = waiting[cmd] || []).push(resolve)).then(answer);
      },
    };
  })();`;
}

export function bridgeCalls(page: Page): Promise<Array<{ cmd: string; args: any }>> {
  return page.evaluate(() => (window as any).__mwBridgeCalls);
}

/** The text of the QR code drawn on a canvas of the page, or null. */
export async function readCanvasQr(page: Page, selector: string): Promise<string | null> {
  const img = await page.evaluate((sel) => {
    const c = document.querySelector(sel) as HTMLCanvasElement | null;
    if (!c) return null;
    const d = c.getContext('2d')!.getImageData(0, 0, c.width, c.height);
    return { w: d.width, h: d.height, px: Array.from(d.data) };
  }, selector);
  if (!img) return null;
  return jsQR(Uint8ClampedArray.from(img.px), img.w, img.h)?.data ?? null;
}

export async function alertText(page: Page): Promise<{ title: string; msg: string }> {
  await page.waitForSelector('#mwAlertMask');
  return {
    title: (await page.textContent('.mw-alert-title')) ?? '',
    msg: (await page.textContent('.mw-alert-msg')) ?? '',
  };
}
