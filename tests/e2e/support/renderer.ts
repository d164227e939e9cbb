// The built web client for browser tests. `distRenderer` is the production
// build (what the program embeds); `testRenderer` is the same sources built in
// the "e2e" mode, which adds the window.__mwTest hook that drives rooms.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const webDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../web');
export const distRenderer = path.resolve(webDir, '../dist-renderer');

function newestSource(): number {
  let newest = 0;
  const walk = (dir: string) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else newest = Math.max(newest, fs.statSync(p).mtimeMs);
    }
  };
  walk(path.join(webDir, 'src'));
  if (fs.existsSync(path.join(webDir, 'public'))) walk(path.join(webDir, 'public'));
  for (const f of ['index.html', 'vite.config.ts', 'package-lock.json']) newest = Math.max(newest, fs.statSync(path.join(webDir, f)).mtimeMs);
  return newest;
}

function fresh(outDir: string): boolean {
  const index = path.join(outDir, 'index.html');
  return fs.existsSync(index) && fs.statSync(index).mtimeMs >= newestSource();
}

function viteBuild(args: string[]): void {
  execFileSync(path.join(webDir, 'node_modules/.bin/vite'), ['build', '--logLevel', 'error', ...args], {
    cwd: webDir,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
}

/** Builds dist-renderer when a source is newer than it (`npm run build` in web/). */
export function ensureDistRenderer(): string {
  if (!fresh(distRenderer)) viteBuild([]);
  return distRenderer;
}

/** Builds the e2e-mode client into build/e2e-renderer, beside the native build, and reuses it while fresh. */
export function ensureTestRenderer(): string {
  const outDir = path.resolve(webDir, '../build/e2e-renderer');
  if (!fresh(outDir)) viteBuild(['--mode', 'e2e', '--outDir', outDir, '--emptyOutDir']);
  return outDir;
}
