// The support dialog of both lobbies and its three ways of saving the image:
// the desktop window's save dialog and file write, a browser's share sheet,
// and a plain download.
import fs from 'node:fs/promises';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchBrowser, openPage } from './support/browser';
import { ensureDistRenderer } from './support/renderer';
import { serveStatic, type StaticServer } from './support/static-server';
import { stubBridgeScript, type BridgeAnswer, type BridgeCall } from './support/stub-bridge';

const IMAGE = 'assets/donate-qr-wCKkFeJe.png';
const FILE_NAME = 'Mirthwick-收款码.png';
const CHOSEN = '/home/酒友/图片/Mirthwick 收款码#1.png';

let browser: Browser;
let site: StaticServer;
let imageBytes: number[];

beforeAll(async () => {
  const dir = ensureDistRenderer();
  imageBytes = Array.from(await fs.readFile(path.join(dir, IMAGE)));
  site = await serveStatic(dir);
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

async function openDialog(answers?: Record<string, BridgeAnswer>, initScript?: string): Promise<Page> {
  const scripts = [answers ? stubBridgeScript(answers) : '', initScript ?? ''].join('\n');
  const { page } = await openPage(browser, site.url, { initScript: scripts });
  await page.click('#donateAuthorBtn');
  await page.waitForSelector('#donateModalBackdrop .donate-modal-card');
  return page;
}

const calls = (page: Page) => page.evaluate(() => (window as any).__mwBridgeCalls as BridgeCall[]);
const toastText = (page: Page) => page.textContent('#mwToastBanner.show');
// Lets the page finish the microtasks that follow the last answer.
const settle = (page: Page) => page.evaluate(() => new Promise((r) => setTimeout(r, 100)));

describe('support dialog', () => {
  test.each([
    ['browser', undefined, '#webJoinNowBtn'],
    ['desktop window', {}, '#createRoomBtn'],
  ])('%s lobby: opens, stays open on the card, closes by ✕ and by the backdrop', async (_, answers, lobbyMark) => {
    const page = await openDialog(answers);
    expect(await page.locator(lobbyMark).count()).toBe(1);
    const card = page.locator('.donate-modal-card');
    expect(await card.locator('.donate-modal-title').textContent()).toBe('感谢支持！');
    expect(await card.locator('img.donate-qr-img').getAttribute('alt')).toBe('作者收款码');
    expect(await card.locator('#closeDonateModalBtn').getAttribute('aria-label')).toBe('关闭');
    expect(await card.locator('#saveDonateQrBtn').textContent()).toBe('💾 保存 / 分享收款码');
    // The image is really served (it is drawn, not a broken link).
    await page.waitForFunction(() => (document.querySelector('img.donate-qr-img') as HTMLImageElement).naturalWidth > 0);

    await card.locator('.donate-modal-title').click();
    expect(await page.locator('#donateModalBackdrop').count()).toBe(1);
    await page.click('#closeDonateModalBtn');
    expect(await page.locator('#donateModalBackdrop').count()).toBe(0);

    await page.click('#donateAuthorBtn');
    await page.click('#donateModalBackdrop', { position: { x: 4, y: 4 } });
    expect(await page.locator('#donateModalBackdrop').count()).toBe(0);
    expect(await page.locator(lobbyMark).count()).toBe(1);
    await page.context().close();
  });
});

describe('desktop window save', () => {
  test('save dialog, then the image bytes written to the chosen path; plugin modules load on demand', async () => {
    const page = await openDialog({
      'plugin:dialog|save': { value: CHOSEN },
      'plugin:fs|write_file': { value: null },
    });
    const scripts: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/assets/dist-js-')) scripts.push(new URL(r.url()).pathname);
    });
    await page.click('#saveDonateQrBtn');
    await page.waitForSelector('#mwToastBanner.show');
    expect(await toastText(page)).toBe('🍻 收款码已保存到手机！');
    const [save, write, ...rest] = await calls(page);
    expect(save).toEqual({
      cmd: 'plugin:dialog|save',
      args: {
        options: {
          title: '保存Mirthwick收款码',
          defaultPath: FILE_NAME,
          filters: [{ name: 'PNG 图片', extensions: ['png'] }],
        },
      },
      options: null,
    });
    expect(write.cmd).toBe('plugin:fs|write_file');
    expect(write.options).toEqual({ headers: { path: encodeURIComponent(CHOSEN) } });
    expect(write.args).toEqual(imageBytes);
    expect(rest).toEqual([]);
    expect(scripts.sort()).toEqual(['/assets/dist-js-BVWw0e6u.js', '/assets/dist-js-BfC6hJKC.js']);
    expect(await page.locator('#donateModalBackdrop').count()).toBe(1);
    await page.context().close();
  });

  test('a cancelled save dialog writes nothing and says nothing', async () => {
    const page = await openDialog({ 'plugin:dialog|save': { value: null }, 'plugin:fs|write_file': { value: null } });
    await page.click('#saveDonateQrBtn');
    await page.waitForFunction(() => (window as any).__mwBridgeCalls.length > 0);
    await settle(page);
    expect((await calls(page)).map((c) => c.cmd)).toEqual(['plugin:dialog|save']);
    expect(await page.locator('#mwToastBanner.show').count()).toBe(0);
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
    await page.context().close();
  });

  test('a refused write is reported in the alert, and the dialog stays', async () => {
    const refusal = 'forbidden path: /etc/x.png is outside the permitted file scope';
    const page = await openDialog({ 'plugin:dialog|save': { value: '/etc/x.png' }, 'plugin:fs|write_file': { error: refusal } });
    await page.click('#saveDonateQrBtn');
    await page.waitForSelector('#mwAlertMask');
    expect(await page.textContent('.mw-alert-title')).toBe('🥂 无法保存收款码');
    expect(await page.textContent('.mw-alert-msg')).toBe('保存失败：' + refusal);
    expect(await page.locator('#mwToastBanner.show').count()).toBe(0);
    expect(await page.locator('#donateModalBackdrop').count()).toBe(1);
    await page.context().close();
  });
});

describe('browser save', () => {
  test.each([
    ['the save button', (page: Page) => page.click('#saveDonateQrBtn')],
    ['a right click on the image', (page: Page) => page.click('img.donate-qr-img', { button: 'right' })],
    [
      'a press held on the image',
      async (page: Page) => {
        await page.hover('img.donate-qr-img');
        await page.mouse.down();
      },
    ],
    [
      'a long press that a phone also answers with the context menu',
      async (page: Page) => {
        await page.hover('img.donate-qr-img');
        await Promise.all([page.waitForEvent('download'), page.mouse.down()]);
        await page.dispatchEvent('img.donate-qr-img', 'contextmenu');
      },
    ],
  ])('without file sharing, %s downloads the image once', async (_, trigger) => {
    const page = await openDialog();
    const downloads: string[] = [];
    page.on('download', (d) => downloads.push(d.suggestedFilename()));
    const [download] = await Promise.all([page.waitForEvent('download'), trigger(page)]);
    await page.mouse.up();
    await settle(page);
    expect(downloads).toEqual([FILE_NAME]);
    expect(download.suggestedFilename()).toBe(FILE_NAME);
    expect(Array.from(await fs.readFile(await download.path()))).toEqual(imageBytes);
    expect(await toastText(page)).toBe('🍻 已开始下载收款码');
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
    await page.context().close();
  });

  // A share sheet stand-in: records what it was given and ends as told.
  const fakeShare = (outcome: string) => `(() => {
    window.__shared = [];
    Object.defineProperty(navigator, 'canShare', { value: (d) => Array.isArray(d.files) && d.files.length === 1 });
    Object.defineProperty(navigator, 'share', { value: async (d) => {
      window.__shared.push({ title: d.title, files: d.files.map((f) => [f.name, f.type, f.size]) });
      if (${JSON.stringify(outcome)} !== 'ok') throw new DOMException('share ended', ${JSON.stringify(outcome)});
    } });
  })();`;

  test.each([
    ['completes', 'ok', false],
    ['is dismissed', 'AbortError', false],
    ['is refused for want of a user gesture', 'NotAllowedError', true],
  ])('with file sharing, the share sheet gets the PNG; when it %s', async (_, outcome, downloads) => {
    const page = await openDialog(undefined, fakeShare(outcome));
    const downloaded: string[] = [];
    page.on('download', (d) => downloaded.push(d.suggestedFilename()));
    const download = downloads ? page.waitForEvent('download') : null;
    await page.click('#saveDonateQrBtn');
    await page.waitForFunction(() => (window as any).__shared.length > 0);
    await download;
    await settle(page);
    expect(await page.evaluate(() => (window as any).__shared)).toEqual([
      { title: 'Mirthwick收款码', files: [[FILE_NAME, 'image/png', imageBytes.length]] },
    ]);
    expect(downloaded).toEqual(downloads ? [FILE_NAME] : []);
    expect(await page.locator('#mwToastBanner.show').count()).toBe(downloads ? 1 : 0);
    expect(await page.locator('#mwAlertMask').count()).toBe(0);
    await page.context().close();
  });
});
