// The camera scanner: a fake camera showing a real invitation joins its room;
// without a camera the overlay says why and closes on request.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  launchBrowser,
  openPage,
  stubBridgeScript,
  usePageRig,
  waitForRoom,
} from './support';
import { writeQrVideo } from './support/fake-camera';

const rig = usePageRig({ browser: false, lanRelay: true });
let camera: Browser;
let noCamera: Browser;
let dir: string;

beforeAll(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-camera-'));
  const video = path.join(dir, 'invite.y4m');
  // What a LAN host's invite modal shows: its webUrl, the relay address in `ws`.
  writeQrVideo(video, `http://10.231.0.2:9526/?ws=${rig.lanRelay.url}`);
  camera = await launchBrowser([
    '--use-fake-device-for-media-stream',
    '--use-fake-ui-for-media-stream',
    `--use-file-for-fake-video-capture=${video}`,
  ]);
  noCamera = await launchBrowser();
});

afterAll(async () => {
  await Promise.all([camera?.close(), noCamera?.close()]);
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

describe('QR scanner', () => {
  test('a scanned invitation closes the scanner, stops the camera and joins the LAN room', async () => {
    const { page } = await openPage(camera, rig.site.url, { initScript: stubBridgeScript() });
    await page.waitForSelector('#scanQrBtn');
    await page.evaluate(() => {
      const orig = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      (window as any).__tracks = [];
      navigator.mediaDevices.getUserMedia = async (c) => {
        const s = await orig(c);
        (window as any).__tracks.push(...s.getTracks());
        return s;
      };
    });
    await page.click('#scanQrBtn');
    expect(await page.textContent('#qrScanHint')).toBe('请将摄像头对准房主屏幕上的二维码');
    const s = await waitForRoom(page, 's.connected && !s.isHost');
    expect(await page.locator('#qrScannerOverlay').count()).toBe(0);
    expect(await page.evaluate(() => (window as any).__tracks.map((t: MediaStreamTrack) => t.readyState))).toEqual(['ended']);
    expect(await page.textContent('.badge')).toContain('内网');
    expect(rig.lanRelay.frames.some((f) => JSON.parse(f.text).player?.id === s.playerId)).toBe(true);
  });

  test('without a camera the hint tells why; "关闭" removes the overlay and a new tap asks again', async () => {
    const { page } = await openPage(noCamera, rig.site.url, { initScript: stubBridgeScript() });
    await page.waitForSelector('#scanQrBtn');
    await page.click('#scanQrBtn');
    await page.waitForFunction(() => document.querySelector('#qrScanHint')?.textContent?.startsWith('无法打开摄像头：'));
    expect(await page.locator('#app #qrScannerOverlay').count()).toBe(0);
    await page.click('#closeScannerBtn');
    expect(await page.locator('#qrScannerOverlay').count()).toBe(0);
    await page.click('#scanQrBtn');
    await page.waitForFunction(() => document.querySelector('#qrScanHint')?.textContent?.startsWith('无法打开摄像头：'));
    expect(await page.locator('#qrScannerOverlay').count()).toBe(1);
  });
});
