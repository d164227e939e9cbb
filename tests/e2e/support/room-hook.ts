// Drives rooms through window.__mwTest of the e2e-mode bundle (see renderer.ts).
import type { Page } from 'playwright-core';

export interface Snapshot {
  playerId: string;
  isHost: boolean;
  connected: boolean;
  state: {
    roomId: string;
    locked: boolean;
    gameType: string;
    players: Array<{ id: string; name: string; isHost: boolean }>;
    gameData: Record<string, unknown> | null;
  };
}

export interface WanSettingsArg {
  serverAddr?: string;
  token?: string;
}

export async function enterRoom(
  page: Page,
  args: { isHost: boolean; target: string; roomId?: string; mode?: 'lan' | 'wan'; wan?: WanSettingsArg | null; gameType?: string },
): Promise<void> {
  await page.waitForFunction(() => 'enterRoom' in ((window as any).__mwTest ?? {}));
  await page.evaluate(
    (a) => (window as any).__mwTest.enterRoom(a.isHost, a.target, a.roomId ?? '', a.mode ?? 'lan', a.wan ?? null, a.gameType),
    args,
  );
}

export function snapshot(page: Page): Promise<Snapshot | null> {
  return page.evaluate(() => (window as any).__mwTest.snapshot());
}

/** Waits until the page's room snapshot satisfies `predicate` (a function source over `s`). */
export async function waitForRoom(page: Page, predicate: string, timeoutMs = 20_000): Promise<Snapshot> {
  await page.waitForFunction(
    (src) => {
      const s = (window as any).__mwTest.snapshot();
      return !!s && new Function('s', 'return (' + src + ');')(s);
    },
    predicate,
    { timeout: timeoutMs, polling: 50 },
  );
  return (await snapshot(page)) as Snapshot;
}

export function setLocked(page: Page, locked: boolean): Promise<void> {
  return page.evaluate((l) => (window as any).__mwTest.setLocked(l), locked);
}
