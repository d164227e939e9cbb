// The page as it loads: the production build, with and without the desktop
// bridge, and the shell's own widgets.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchBrowser, openPage } from './support/browser';
import { ensureDistRenderer, ensureTestRenderer } from './support/renderer';
import { serveStatic, type StaticServer } from './support/static-server';
import { stubBridgeScript } from './support/stub-bridge';

let browser: Browser;
let dist: StaticServer;
let testSite: StaticServer;

beforeAll(async () => {
  dist = await serveStatic(ensureDistRenderer());
  testSite = await serveStatic(ensureTestRenderer());
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await Promise.all([dist?.close(), testSite?.close()]);
});

describe('start-up', () => {
  test('a browser shows the join form only, and connects nowhere', async () => {
    const { page, errors } = await openPage(browser, dist.url);
    const sockets: string[] = [];
    page.on('websocket', (ws) => sockets.push(ws.url()));
    await page.waitForSelector('#webJoinNowBtn');
    expect(await page.locator('#createRoomBtn').count()).toBe(0);
    expect(await page.evaluate(() => 'enterRoom' in ((window as any).__mwTest ?? {}))).toBe(false);
    expect(sockets).toEqual([]);
    expect(errors).toEqual([]);
  });

  test('the desktop window shows the desktop lobby and calls no command at start', async () => {
    const { page, errors } = await openPage(browser, dist.url, { initScript: stubBridgeScript() });
    await page.waitForSelector('#createRoomBtn');
    expect(await page.locator('#webJoinNowBtn').count()).toBe(0);
    expect(await page.evaluate(() => (window as any).__mwBridgeCalls)).toEqual([]);
    expect(errors).toEqual([]);
  });

  test.each([
    ['Mozilla/5.0 (Linux; Android 14) Mobile', 'is-android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0) Android', 'is-android'],
    ['Mozilla/5.0 (iPad; CPU OS 17_0)', 'is-ios'],
    ['Mozilla/5.0 (X11; Linux x86_64)', ''],
  ])('user agent %s -> class "%s"', async (userAgent, cls) => {
    const { page, context } = await openPage(browser, dist.url, { userAgent });
    await page.waitForSelector('#app *');
    expect(await page.evaluate(() => document.documentElement.className)).toBe(cls);
    await context.close();
  });

  test('a stored name holding markup shows literally; the name is repaired and stored', async () => {
    const { page, context } = await openPage(browser, dist.url, {
      storage: { mirthwick_name_v2: '"><img src=x onerror=alert(1)>' },
    });
    const input = page.locator('#webNameInput');
    await expect.poll(() => input.inputValue()).toBe('"><img s');
    expect(await page.locator('#app img[src=x]').count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem('mirthwick_name_v2'))).toBe('"><img s');
    await context.close();
  });

  test('the page parameters prefill the join form', async () => {
    const { page, context } = await openPage(browser, dist.url + '?room=8888&srv=x');
    await expect.poll(() => page.locator('#webWsInput').inputValue()).toBe('8888');
    await context.close();
  });
});

describe('toast, alert and select', () => {
  let page: Page;
  beforeAll(async () => {
    ({ page } = await openPage(browser, testSite.url));
    await page.waitForFunction(() => !!(window as any).__mwTest);
  });

  test('an alert shows markup as text, replaces the previous one, and closes outside its box only', async () => {
    await page.evaluate(() => (window as any).__mwTest.showAlert('first'));
    await page.evaluate(() => (window as any).__mwTest.showAlert('<b>bold</b>', '<i>t</i>'));
    expect(await page.locator('#mwAlertMask').count()).toBe(1);
    expect(await page.locator('.mw-alert-msg').innerText()).toBe('<b>bold</b>');
    expect(await page.locator('.mw-alert-title').innerText()).toBe('🥂 <i>t</i>');
    await page.click('.mw-alert-msg');
    expect(await page.locator('#mwAlertMask').count()).toBe(1);
    // A tap on the dark area: the click's target is the mask itself.
    await page.$eval('#mwAlertMask', (m) => m.dispatchEvent(new MouseEvent('click', { bubbles: true })));
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
    await page.evaluate(() => (window as any).__mwTest.showAlert());
    expect(await page.locator('.mw-alert-title').innerText()).toBe('🥂 Mirthwick提示');
    await page.click('#mwAlertOkBtn');
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
  });

  test('a toast after an error toast shows the normal form', async () => {
    await page.evaluate(() => (window as any).__mwTest.showToast('<x>', true));
    expect(await page.locator('#mwToastBanner').getAttribute('class')).toBe('mw-toast-banner is-error show');
    await page.evaluate(() => (window as any).__mwTest.showToast('done'));
    expect(await page.locator('#mwToastBanner').innerText()).toBe('🍻 done');
    expect(await page.locator('#mwToastBanner').getAttribute('class')).toBe('mw-toast-banner show');
  });

  test('a select becomes the page drop-down once; picking fires change only for a new value', async () => {
    await page.evaluate(() => {
      document.getElementById('app')!.insertAdjacentHTML(
        'beforeend',
        '<select id="s1"><option value="a">A</option><option value="b">&lt;B&gt;</option></select><select id="s2"></select>',
      );
      (window as any).changes = 0;
      document.getElementById('s1')!.addEventListener('change', () => (window as any).changes++);
      (window as any).__mwTest.upgradeSelects();
      (window as any).__mwTest.upgradeSelects();
    });
    expect(await page.locator('.mw-cselect-wrap').count()).toBe(2);
    const first = page.locator('.mw-cselect-wrap').first();
    expect(await first.locator('.mw-cselect-opt').allInnerTexts()).toEqual(['A', '<B>']);
    expect(await page.locator('.mw-cselect-wrap').nth(1).locator('.mw-cselect-label').innerText()).toBe('');
    await first.locator('.mw-cselect-trigger').click();
    expect(await first.getAttribute('class')).toContain('is-open');
    await first.locator('.mw-cselect-opt').first().click();
    expect(await page.evaluate(() => (window as any).changes)).toBe(0);
    await first.locator('.mw-cselect-trigger').click();
    await first.locator('.mw-cselect-opt').nth(1).click();
    expect(await page.evaluate(() => [(window as any).changes, (document.getElementById('s1') as HTMLSelectElement).value])).toEqual([1, 'b']);
    await first.locator('.mw-cselect-trigger').click();
    await page.mouse.click(2, 300);
    expect(await first.getAttribute('class')).not.toContain('is-open');
  });
});
