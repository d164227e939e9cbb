// The desktop program's file access as the page sees it: a file the page
// writes into an application folder lands there byte for byte and reads
// back through the file plugin, while the webview's own data stays closed.
import fs from 'node:fs';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { WindowDriver, windowDriverMissing } from './support/window-driver';

const missing = windowDriverMissing();
if (missing) console.warn(`desktop window tests skipped: ${missing}`);

describe.skipIf(missing !== null)("the desktop program's application folders", () => {
  let win: WindowDriver;

  beforeAll(async () => {
    win = await WindowDriver.start();
  });

  afterAll(async () => {
    await win?.stop();
  });

  test('a file the page writes in its data folder is on disk and reads back', async () => {
    const bytes = [0, 1, 2, 127, 128, 254, 255, 10, 13];
    const seen = await win.evaluate<{ folder: string; back: number[]; names: string[] }>(
      `const ipc = window.__MIRTHWICK_IPC__;
       const folder = await ipc.invoke('plugin:path|resolve_directory', { directory: 14, path: '存档' });
       await ipc.invoke('plugin:fs|mkdir', { path: folder, options: { recursive: true } });
       await ipc.invoke('plugin:fs|write_file', new Uint8Array(${JSON.stringify(bytes)}),
         { headers: { path: encodeURIComponent(folder + '/桌面.bin') } });
       const back = await ipc.invoke('plugin:fs|read_file', { path: folder + '/桌面.bin' });
       const names = (await ipc.invoke('plugin:fs|read_dir', { path: folder })).map((e) => e.name);
       return { folder, back, names };`,
    );
    const expected = path.join(win.home, 'share', 'com.ondrel.mirthwick', '存档');
    expect(seen.folder).toBe(expected);
    expect([...fs.readFileSync(path.join(expected, '桌面.bin'))]).toEqual(bytes);
    expect(seen.back).toEqual(bytes);
    expect(seen.names).toEqual(['桌面.bin']);
  });

  test("the webview's own data under the local data folder is refused although the folder is allowed", async () => {
    const folder = path.join(win.home, 'share', 'com.ondrel.mirthwick');
    const refused = await win.evaluate<string>(
      `try {
         await window.__MIRTHWICK_IPC__.invoke('plugin:fs|read_dir', { path: ${JSON.stringify(folder + '/EBWebView')} });
         return 'read';
       } catch (e) { return e; }`,
    );
    expect(refused).toBe(`forbidden path: ${folder}/EBWebView is outside the permitted file scope`);
  });
});
