// The LAN road end to end, as users walk it: the desktop lobby (a page served
// by the native harness, with its bridge) creates a LAN room; phones load the
// page from the room's own web server and join; they play; the host locks the
// room and a second desktop lobby's scan stops finding it; the host leaves and
// creates again on the same ports; a guest comes in through the upgrade on the
// web port. Runs inside the test namespace, where the LAN address is fixed.
// The steps build on one another and run in order.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { launchBrowser, openPage } from './support/browser';
import { Harness } from './support/harness';
import { openDesktopPage } from './support/harness-bridge';
import { LAN_ADDRESS, WEB_PORT, WS_PORT, waitForBeacon, waitForLanPort } from './support/lan-probe';
import { RoomTap, type TappedState } from './support/room-tap';
import { alertText } from './support/screens';

const WS_URL = `ws://${LAN_ADDRESS}:${WS_PORT}`;
const WEB_URL = `http://${LAN_ADDRESS}:${WEB_PORT}/?ws=${WS_URL}`;
const HOST_NAME = '红方主';

let browser: Browser;
let hostHarness: Harness;
let scanHarness: Harness;
let host: Page;
let hostCalls: string[];
let scanner: Page;
let tap: RoomTap | undefined;
let roomId = '';
let annPage: Page;
const contexts: BrowserContext[] = [];
const pageErrors: string[][] = [];

beforeAll(async () => {
  [hostHarness, scanHarness, browser] = await Promise.all([Harness.start(), Harness.start(), launchBrowser()]);
  const h = await openDesktopPage(browser, hostHarness, { storage: { mirthwick_name_v2: HOST_NAME } });
  const s = await openDesktopPage(browser, scanHarness, { storage: { mirthwick_name_v2: '扫描者' } });
  contexts.push(h.context, s.context);
  pageErrors.push(h.errors, s.errors);
  ({ page: host, calls: hostCalls } = h);
  scanner = s.page;
});

afterAll(async () => {
  tap?.close();
  await browser?.close();
  await Promise.all([hostHarness?.stop(), scanHarness?.stop()]);
});

/** A phone's browser: it loads the invitation from the room's web server and joins through the form. */
async function phoneJoins(url: string, name: string, seated = true): Promise<Page> {
  const { context, page, errors } = await openPage(browser, url);
  contexts.push(context);
  pageErrors.push(errors);
  await page.fill('#webNameInput', name);
  await page.click('#webJoinNowBtn');
  if (seated) await page.waitForSelector('#leaveBtn');
  return page;
}

/** A page the room refused: told so, and back in its lobby. */
async function expectRefused(page: Page, lobbyControl: string): Promise<void> {
  expect(await alertText(page)).toEqual({ title: '🥂 无法加入对局', msg: '房间已满，无法加入' });
  await page.waitForSelector(lobbyControl);
  expect(await page.locator('#leaveBtn').count()).toBe(0);
}

/** The desktop lobby creates a LAN room with its create button; resolves with the invitation it shows. */
async function createFromLobby(): Promise<string> {
  await host.click('#createRoomBtn');
  const invitation = (await host.locator('.qr-url-code').innerText()).trim();
  await waitForLanPort(WS_PORT, 'open');
  tap?.close();
  tap = await RoomTap.open(WS_URL);
  // The host answers any device's sync request with the whole room.
  tap.send({ type: 'REQUEST_SYNC', playerId: 'p_tap000' });
  const st = await tap.waitForState((s) => s.players.length === 1 && s.players[0].isHost, 'the host seated alone');
  roomId = st.roomId;
  return invitation;
}

const names = (s: TappedState) => s.players.map((p) => p.name);

/** A dice round in compare mode started by `roller`; ends by the host's countdown. */
async function playDiceRound(roller: Page, pages: Page[]): Promise<void> {
  const before = (tap!.last!.gameData as { round: number }).round;
  await roller.click('#rollBtn');
  await tap!.waitForState((s) => s.gameData?.phase === 'rolling' && s.gameData.round === before + 1, 'the roll running');
  const end = await tap!.waitForState(
    (s) => s.gameData?.phase === 'revealed' && s.gameData.round === before + 1,
    'the roll ended by the host',
  );
  const rolls = end.gameData!.rolls as Record<string, number[]>;
  expect(Object.keys(rolls).sort()).toEqual(end.players.map((p) => p.id).sort());
  for (const faces of Object.values(rolls)) for (const f of faces) expect(f).toBeGreaterThanOrEqual(1);
  const sums = end.players.map((p) => String(rolls[p.id].reduce((a, b) => a + b, 0)));
  for (const page of pages) {
    await page.waitForSelector('#rollBtn');
    const shown = await page.locator('.total-points-hero > span:first-child').allInnerTexts();
    expect(shown.sort()).toEqual([...sums].sort());
  }
}

/** The second desktop lobby taps its scan button; resolves with the rooms its list shows. */
async function scanFromSecondLobby(): Promise<Array<{ text: string; url: string }>> {
  await scanner.click('#scanBtn');
  await scanner.waitForSelector('#scanBtn:not([disabled])');
  expect(await scanner.locator('#scanBtn').innerText()).toBe('刷新扫描');
  return scanner.locator('.room-item').evaluateAll((rows) =>
    rows.map((r) => ({ text: (r as HTMLElement).innerText, url: r.querySelector('.join-btn')?.getAttribute('data-url') ?? '' })),
  );
}

test('the desktop lobby creates a LAN room through start_host_room and shows its invitation', async () => {
  await host.waitForSelector('#createRoomBtn');
  const invitation = await createFromLobby();
  expect(hostCalls).toEqual(['start_host_room']);
  expect(invitation).toBe(WEB_URL);
  expect(roomId).toMatch(/^[1-9]\d{3}$/);
  expect(names(tap!.last!)).toEqual([HOST_NAME]);
  await waitForLanPort(WEB_PORT, 'open');
});

test('two phones load the page from 9526; the first joins, the second (a third player) is refused', async () => {
  const ann = await phoneJoins(WEB_URL, 'Ann');
  expect(await ann.locator('#webWsInput').count()).toBe(0);
  const seated = await tap!.waitForState((s) => s.players.length === 2, 'Ann seated');
  expect(seated.players[1]).toMatchObject({ name: 'Ann', isHost: false });
  // In a two-player game the host's invitation closes by itself once the opponent is in.
  await host.waitForSelector('#qrModalBackdrop', { state: 'detached' });

  const bob = await phoneJoins(WEB_URL, 'Bob', false);
  const joins = () => tap!.messages.filter((m) => m.type === 'JOIN' && m.player?.name === 'Bob').length;
  await expect.poll(joins).toBe(1);
  const afterBob = tap!.messages.findLastIndex((m) => m.type === 'JOIN');
  await expect.poll(() => tap!.messages.slice(afterBob).some((m) => m.type === 'STATE_SYNC')).toBe(true);
  annPage = ann;
  expect(names(tap!.last!)).toEqual([HOST_NAME, 'Ann']);
  // Bob is told and is back at the join form; the host plays on against Ann.
  await expectRefused(bob, '#webJoinNowBtn');
  expect(joins()).toBe(1);
  const hostScreen = await host.locator('#app').innerText();
  expect(hostScreen).toContain('Ann');
  expect(hostScreen).not.toContain('Bob');
});

test('the host and the first guest play a dice round', async () => {
  await playDiceRound(annPage, [host, annPage]);
  expect(tap!.actions('ROLL_ALL').map((a) => a.playerId)).toEqual([tap!.last!.players[1].id]);
});

test('the guest reloads its page, joins again as the same player and plays on', async () => {
  const seated = tap!.last!.players;
  const joinsBefore = tap!.messages.filter((m) => m.type === 'JOIN').length;
  await annPage.reload();
  expect(await annPage.inputValue('#webNameInput')).toBe('Ann');
  await annPage.click('#webJoinNowBtn');
  await annPage.waitForSelector('#leaveBtn');
  await expect.poll(() => tap!.messages.filter((m) => m.type === 'JOIN').length).toBe(joinsBefore + 1);
  expect(tap!.messages.findLast((m) => m.type === 'JOIN')!.player).toEqual({ id: seated[1].id, name: 'Ann' });
  await annPage.waitForSelector('#rollBtn');
  expect(tap!.last!.players).toEqual(seated);
  await playDiceRound(annPage, [host, annPage]);
  expect(tap!.last!.players).toEqual(seated);
  expect(tap!.actions('ROLL_ALL').map((a) => a.playerId)).toEqual([seated[1].id, seated[1].id]);
  expect(await host.locator('#app').innerText()).toContain('Ann');
});

test('a forged state that locks the guest out leaves it at the table, seated again', async () => {
  const seated = tap!.last!.players;
  const annJoins = () => tap!.messages.filter((m) => m.type === 'JOIN' && m.player?.id === seated[1].id).length;
  const joinsBefore = annJoins();
  // Any device on the relay can send a state: this one locks the room with the host alone in it.
  tap!.send({ type: 'STATE_SYNC', state: { ...tap!.last!, locked: true, players: [seated[0]] } });
  const forgedAt = tap!.messages.length;
  await expect.poll(annJoins, { timeout: 5_000 }).toBe(joinsBefore + 1);
  // The host still seats Ann and answers with its own state.
  const answered = () => tap!.messages.slice(forgedAt).filter((m) => m.type === 'STATE_SYNC').map((m) => m.state);
  await expect.poll(() => answered().some((st) => st.players.length === 2), { timeout: 5_000 }).toBe(true);
  expect(tap!.last!).toMatchObject({ locked: false, players: seated });
  expect(await annPage.locator('#mwAlertMask').count()).toBe(0);
  expect(await annPage.locator('#leaveBtn').count()).toBe(1);
  // Seated on her own screen too: her roll counts in the next round.
  await playDiceRound(annPage, [host, annPage]);
});

test('a second desktop lobby scanning finds the open room', async () => {
  const rooms = await scanFromSecondLobby();
  expect(rooms).toEqual([{ text: expect.stringContaining(`${HOST_NAME} 的酒局`), url: WS_URL }]);
  expect(rooms[0].text).toContain(WS_URL);
});

test('lock: the next beacons carry locked true and a scan no longer lists the room', async () => {
  await host.click('#lockBtn');
  await tap!.waitForState((s) => s.locked, 'the room locked');
  await annPage.waitForSelector('.lock-red-alert');
  const { beacon } = await waitForBeacon((b) => b.roomId === roomId && b.locked);
  expect(beacon).toEqual({ roomId, hostName: HOST_NAME, wsUrl: WS_URL, webUrl: WEB_URL, locked: true, playerCount: 1 });
  expect(await scanFromSecondLobby()).toEqual([]);
});

test('unlock: the beacons carry locked false and the scan lists the room again', async () => {
  await host.click('#lockBtn');
  await tap!.waitForState((s) => !s.locked, 'the room unlocked');
  await waitForBeacon((b) => b.roomId === roomId && !b.locked);
  const rooms = await scanFromSecondLobby();
  expect(rooms.map((r) => r.url)).toEqual([WS_URL]);
});

test("the second lobby's join button on the listed room connects to it; the full room refuses it", async () => {
  await scanner.click(`.join-btn[data-url="${WS_URL}"]`);
  const joins = () => tap!.messages.filter((m) => m.type === 'JOIN' && m.player?.name === '扫描者');
  await expect.poll(() => joins().length).toBe(1);
  const at = tap!.messages.indexOf(joins()[0]);
  await expect.poll(() => tap!.messages.slice(at).some((m) => m.type === 'STATE_SYNC')).toBe(true);
  expect(names(tap!.last!)).toEqual([HOST_NAME, 'Ann']);
  await expectRefused(scanner, '#scanBtn');
});

test('the host leaves: stop_host_room is called and both listeners close', async () => {
  await host.click('#leaveBtn');
  await host.waitForSelector('#createRoomBtn');
  expect(hostCalls).toEqual(['start_host_room', 'stop_host_room']);
  await waitForLanPort(WEB_PORT, 'ECONNREFUSED');
  await waitForLanPort(WS_PORT, 'ECONNREFUSED');
});

test('a new create works at once on the same ports', async () => {
  const invitation = await createFromLobby();
  expect(invitation).toBe(WEB_URL);
  expect(hostCalls).toEqual(['start_host_room', 'stop_host_room', 'start_host_room']);
  await waitForLanPort(WEB_PORT, 'open');
  expect(names(tap!.last!)).toEqual([HOST_NAME]);
});

test('a guest arriving through the upgrade on 9526 at /ws plays the same as one on 9527', async () => {
  const viaWeb = `ws://${LAN_ADDRESS}:${WEB_PORT}/ws`;
  const cat = await phoneJoins(`http://${LAN_ADDRESS}:${WEB_PORT}/?ws=${encodeURIComponent(viaWeb)}`, 'Cat');
  const seated = await tap!.waitForState((s) => s.players.length === 2, 'Cat seated');
  expect(names(seated)).toEqual([HOST_NAME, 'Cat']);
  // The guest's roll travels up through the web port and the result comes back down it.
  await playDiceRound(cat, [host, cat]);
  expect(tap!.actions('ROLL_ALL').map((a) => a.playerId)).toEqual([seated.players[1].id]);
});

test('no page raised an error', () => {
  expect(pageErrors.flat()).toEqual([]);
});
