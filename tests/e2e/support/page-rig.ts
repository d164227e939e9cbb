// The set-up most page tests share: the e2e build served statically, Chromium,
// and on request a plain LAN relay and an internet relay that checks a token.
// Started once for the file's tests and closed after them.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';
import { launchBrowser } from './browser';
import { startRelay, type Relay } from './relay';
import { ensureTestRenderer } from './renderer';
import { serveStatic, type StaticServer } from './static-server';

export interface PageRig {
  site: StaticServer;
  browser: Browser;
  lanRelay: Relay;
  wanRelay: Relay;
}

export interface PageRigOptions {
  /** Launch the shared browser (default true); a test that needs its own flags launches its own. */
  browser?: boolean;
  /** Start a plain relay, like the LAN host's own. */
  lanRelay?: boolean;
  /** Start an internet relay that checks this token. */
  wanToken?: string;
}

/** Registers the hooks; the fields are set once the file's beforeAll has run. */
export function usePageRig(options: PageRigOptions = {}): PageRig {
  const rig: Partial<PageRig> = {};
  beforeAll(async () => {
    rig.site = await serveStatic(ensureTestRenderer());
    if (options.lanRelay) rig.lanRelay = await startRelay({ plain: true });
    if (options.wanToken !== undefined) rig.wanRelay = await startRelay({ token: options.wanToken });
    if (options.browser !== false) rig.browser = await launchBrowser();
  });
  afterAll(async () => {
    await rig.browser?.close();
    await Promise.all([rig.site?.close(), rig.lanRelay?.close(), rig.wanRelay?.close()]);
  });
  return rig as PageRig;
}
