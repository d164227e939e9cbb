// Two devices in one room over a plain relay, as the LAN road runs: the host's
// page with the desktop bridge and a guest's page. Every synthesized effect the
// pages start is recorded by its oscillator type in window.__mwTones.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchBrowser, openPage } from './support/browser';
import { startRelay, type Relay } from './support/relay';
import { ensureTestRenderer } from './support/renderer';
import { enterRoom, waitForRoom, type Snapshot } from './support/room-hook';
import { serveStatic, type StaticServer } from './support/static-server';
import { stubBridgeScript } from './support/stub-bridge';

const RECORD_TONES = `(() => {
  const tones = [];
  window.__mwTones = tones;
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    tones.push(this.type);
    return start.apply(this, args);
  };
})();`;

export interface Table {
  browser: Browser;
  site: StaticServer;
  relay: Relay;
  contexts: BrowserContext[];
}

export async function openTable(): Promise<Table> {
  const site = await serveStatic(ensureTestRenderer());
  const relay = await startRelay({ plain: true });
  const browser = await launchBrowser(['--autoplay-policy=no-user-gesture-required']);
  return { browser, site, relay, contexts: [] };
}

export async function closeTable(t: Table | undefined): Promise<void> {
  await t?.browser?.close();
  await Promise.all([t?.site?.close(), t?.relay?.close()]);
}

async function device(t: Table, name: string, asHost: boolean): Promise<Page> {
  const { context, page } = await openPage(t.browser, t.site.url, {
    initScript: (asHost ? stubBridgeScript() : '') + RECORD_TONES,
    storage: { mirthwick_name_v2: name },
  });
  t.contexts.push(context);
  return page;
}

/** A guest's page that enters the room (admitted or not, it draws the room it is sent). */
export async function joinGuest(t: Table, name: string): Promise<Page> {
  const guest = await device(t, name, false);
  await enterRoom(guest, { isHost: false, target: t.relay.url });
  return guest;
}

/** A host and one guest seated in a room of `gameType`. */
export async function seatTwo(t: Table, gameType: string, roomId: string): Promise<{ host: Page; guest: Page }> {
  const host = await device(t, '红方主', true);
  await enterRoom(host, { isHost: true, target: t.relay.url, roomId, gameType });
  await waitForRoom(host, 's.connected');
  const guest = await joinGuest(t, '蓝方客');
  await waitForRoom(host, 's.state.players.length === 2');
  await waitForRoom(guest, 's.state.players.length === 2');
  return { host, guest };
}

/** The STATE_SYNC records and the ACTIONs that went through the relay, in order. */
export function relayed(relay: Relay): { syncs: Snapshot['state'][]; actions: Array<{ playerId: string; action: { type: string } }> } {
  const syncs: Snapshot['state'][] = [];
  const actions: Array<{ playerId: string; action: { type: string } }> = [];
  for (const f of relay.frames) {
    const msg = JSON.parse(f.text);
    if (msg.type === 'STATE_SYNC') syncs.push(msg.state);
    if (msg.type === 'ACTION') actions.push(msg);
  }
  return { syncs, actions };
}

export function tones(page: Page): Promise<string[]> {
  return page.evaluate(() => (window as unknown as { __mwTones: string[] }).__mwTones.slice());
}
