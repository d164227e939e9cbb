// The FRP stand-ins of tests/support/frp for browser tests: the stand-in
// server as a child process, and a folder that makes the stand-in frpc the
// one the program finds (through LD_LIBRARY_PATH) and the temporary folder
// (TMPDIR, with XDG_RUNTIME_DIR empty) in which it writes its configuration,
// into a folder of the user's own. Run inside scripts/netns-run.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const standins = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../support/frp');

export type StandinFrps = { stop(): Promise<void> };

/** standin_frps.py on 127.0.0.1:bindPort; resolves once it listens. */
export async function startStandinFrps(bindPort: number, token: string, extra: string[] = []): Promise<StandinFrps> {
  const child = spawn('/usr/bin/python3', [path.join(standins, 'standin_frps.py'), '--bind-port', String(bindPort), '--token', token, ...extra], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const exited = new Promise<void>((r) => child.once('exit', () => r()));
  const lines = createInterface({ input: child.stdout });
  await new Promise<void>((resolve, reject) => {
    lines.on('line', (line) => line.includes('ready on') && resolve());
    child.once('exit', (code) => reject(new Error(`standin_frps.py ended (status ${code})`)));
  });
  return {
    async stop() {
      if (child.exitCode === null) child.kill('SIGKILL');
      await exited;
    },
  };
}

export type StandinFrpcFolder = { dir: string; configFile: string; env: Record<string, string>; remove(): void };

/** A folder holding "libfrpc.so" (the stand-in frpc); `env` names it for the program; `configFile` is where it writes. */
export function standinFrpcFolder(): StandinFrpcFolder {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mirthwick-frpc-'));
  fs.symlinkSync(path.join(standins, 'standin_frpc.py'), path.join(dir, 'libfrpc.so'));
  const configFile = path.join(dir, `mirthwick-${process.geteuid?.() ?? 0}`, 'mirthwick_frpc.toml');
  const env = { LD_LIBRARY_PATH: dir, TMPDIR: dir, XDG_RUNTIME_DIR: '' };
  return { dir, configFile, env, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

/** Resolves once 127.0.0.1:port refuses connections (polled). */
export async function waitForRefusal(port: number, timeoutMs = 10_000): Promise<void> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const refused = await new Promise<boolean>((resolve) => {
      const sock = net.connect(port, '127.0.0.1');
      sock.once('connect', () => {
        sock.destroy();
        resolve(false);
      });
      sock.once('error', () => resolve(true));
    });
    if (refused) return;
    if (Date.now() > until) throw new Error(`127.0.0.1:${port} still accepts connections`);
    await new Promise((r) => setTimeout(r, 50));
  }
}
