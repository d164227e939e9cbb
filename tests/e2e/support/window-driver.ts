// Drives build/mirthwick-window-driver: the desktop program's real start-up
// and window under Xvfb, with a driver that runs script in the page and saves
// screenshots, spoken to as JSON lines (see tests/e2e/window-driver/main.cpp).
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const windowDriverPath = process.env.MIRTHWICK_WINDOW_DRIVER ?? path.join(repoRoot, 'build/mirthwick-window-driver');

/** Why the desktop window cannot be driven here, or null when it can. */
export function windowDriverMissing(): string | null {
  if (!fs.existsSync(windowDriverPath)) return `no ${windowDriverPath}: build the program with the window (scripts/build.sh)`;
  if (spawnSync('sh', ['-c', 'command -v xvfb-run']).status !== 0) return 'no xvfb-run (package xvfb)';
  return null;
}

type Answer = { id: number; ok: boolean; value?: unknown; error?: string };

const BROWSER_LOG = 'browser-opened.txt';
const withSessionBus = path.join(repoRoot, 'scripts/with-session-bus');

function runtimeDir(home: string): string {
  const dir = path.join(home, 'runtime');
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  return dir;
}

/**
 * Makes a stand-in the home's default browser (web and mail addresses), so a
 * link the window sends out is written to a file instead of opening anything.
 */
function installStandInBrowser(home: string): void {
  const apps = path.join(home, 'share', 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.mkdirSync(path.join(home, 'config'), { recursive: true });
  const script = path.join(home, 'stand-in-browser.sh');
  fs.writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${path.join(home, BROWSER_LOG)}'\n`, { mode: 0o755 });
  const schemes = ['http', 'https', 'mailto'].map((s) => `x-scheme-handler/${s}`);
  fs.writeFileSync(
    path.join(apps, 'mw-stand-in-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=${script} %u\nMimeType=${schemes.join(';')};\nNoDisplay=true\n`,
  );
  const defaults = schemes.map((s) => `${s}=mw-stand-in-browser.desktop`).join('\n');
  fs.writeFileSync(path.join(home, 'config', 'mimeapps.list'), `[Default Applications]\n${defaults}\n`);
}

export class WindowDriver {
  private nextId = 1;
  private pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  readonly stderr: string[] = [];
  private exited: Promise<void>;

  private constructor(
    private child: ChildProcessWithoutNullStreams,
    lines: AsyncIterator<string>,
    /** The folder that stands in for the user's home: the page's storage lives there. */
    readonly home: string,
  ) {
    this.exited = new Promise((r) => child.once('exit', () => r()));
    void this.pump(lines);
  }

  /** The addresses the window has handed to the user's default browser, in order. */
  openedInBrowser(): string[] {
    const log = path.join(this.home, BROWSER_LOG);
    return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean) : [];
  }

  /** Starts the window on a fresh Xvfb display with a home folder of its own (and `extraEnv`); resolves once the page has loaded. */
  static async start(extraEnv: Record<string, string> = {}): Promise<WindowDriver> {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthwick-window-'));
    installStandInBrowser(home);
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      ...extraEnv,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, 'config'),
      XDG_DATA_HOME: path.join(home, 'share'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_STATE_HOME: path.join(home, 'state'),
      // Sound clients keep their runtime files here rather than in /tmp.
      XDG_RUNTIME_DIR: runtimeDir(home),
      NO_AT_BRIDGE: '1',
    };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    // As the launcher runs the program: with a session bus of its own when there is none.
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1024x900x24', withSessionBus, windowDriverPath], {
      env,
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    const stderr: string[] = [];
    child.stderr.setEncoding('utf8').on('data', (d: string) => stderr.push(d));
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const exited = new Promise<never>((_, reject) =>
      child.once('exit', (code) => reject(new Error(`window exited before its page loaded (status ${code}): ${stderr.join('')}`))),
    );
    const first = await Promise.race([lines.next(), exited]);
    if (!String(first.value).includes('"ready":true')) throw new Error(`window not ready: ${first.value}`);
    const driver = new WindowDriver(child, lines, home);
    driver.stderr.push(...stderr);
    child.stderr.on('data', (d: string) => driver.stderr.push(d));
    return driver;
  }

  private async pump(lines: AsyncIterator<string>) {
    for (;;) {
      const { value, done } = await lines.next();
      if (done) break;
      let answer: Answer;
      try {
        answer = JSON.parse(value) as Answer;
      } catch {
        continue; // the page's or WebKit's own output
      }
      const waiter = this.pending.get(answer.id);
      if (!waiter) continue;
      this.pending.delete(answer.id);
      if (answer.ok) waiter.resolve(answer.value ?? null);
      else waiter.reject(new Error(answer.error));
    }
    for (const w of this.pending.values()) w.reject(new Error('window ended'));
    this.pending.clear();
  }

  private send(call: Record<string, unknown>): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdin.write(JSON.stringify({ id, ...call }) + '\n');
    });
  }

  /** Runs `body` as an async function's body in the page and resolves with what it returns (as JSON). */
  evaluate<T = unknown>(body: string): Promise<T> {
    return (this.send({ js: body }) as Promise<T>).catch((err: Error) => {
      throw new Error(`${err.message} (running: ${body.slice(0, 80)})`);
    });
  }

  /** Polls `body` (as for evaluate) until it returns a truthy value, and resolves with that value. */
  async waitFor<T = unknown>(body: string, what: string, timeoutMs = 15_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    let last: unknown;
    while (Date.now() < deadline) {
      last = await this.evaluate(body);
      if (last) return last as T;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`window never showed: ${what} (last: ${JSON.stringify(last)})`);
  }

  /** Saves what the window shows as a PNG file. */
  async screenshot(file: string): Promise<void> {
    await this.send({ shot: file });
  }

  /** Closes the window (end of input), as the user closing it ends the program. */
  async stop(): Promise<void> {
    if (this.child.exitCode === null) {
      this.child.stdin.end();
      const timer = setTimeout(() => this.child.kill('SIGTERM'), 5000);
      await this.exited;
      clearTimeout(timer);
    }
    // WebKit's helper processes may still be writing their caches for a moment.
    try {
      fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 20, retryDelay: 250 });
    } catch {
      // a temporary folder left behind
    }
  }
}
