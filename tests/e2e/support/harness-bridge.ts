// Gives a Playwright page the desktop window's script bridge, forwarding every
// call to a running harness, so the page behaves as the host's window does.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import type { Harness } from './harness';

export async function attachHarnessBridge(page: Page, harness: Harness): Promise<string[]> {
  const calls: string[] = [];
  await page.exposeBinding('__mirthwickHarnessCall', async (_source, cmd: string, args: Record<string, unknown>) => {
    calls.push(cmd);
    return harness.settle(cmd, args ?? {});
  });
  await page.addInitScript(() => {
    type Call = (c: string, a: unknown) => Promise<{ value?: unknown; error?: string }>;
    (window as unknown as Record<string, unknown>).__MIRTHWICK_IPC__ = {
      invoke: async (cmd: string, args?: unknown) => {
        const call = (window as unknown as Record<string, Call>).__mirthwickHarnessCall;
        const answer = await call(cmd, args ?? {});
        if (answer.error !== undefined) throw answer.error;
        return answer.value;
      },
    };
  });
  return calls;
}

/**
 * A desktop window's page in Chromium: the lobby served by the harness, with
 * the bridge forwarding to it. `calls` lists the commands the page invoked.
 */
export async function openDesktopPage(
  browser: Browser,
  harness: Harness,
  options: { storage?: Record<string, string> } = {},
): Promise<{ context: BrowserContext; page: Page; calls: string[]; errors: string[] }> {
  const context = await browser.newContext();
  if (options.storage) {
    const entries = JSON.stringify(options.storage);
    await context.addInitScript(`(() => { const e = ${entries}; for (const k in e) localStorage.setItem(k, e[k]); })();`);
  }
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (err) => errors.push(String(err)));
  const calls = await attachHarnessBridge(page, harness);
  await page.goto(harness.assetsUrl);
  return { context, page, calls, errors };
}
