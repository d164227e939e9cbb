// Drives build/mirthwick-harness: the room service and the command table
// without a window, spoken to as JSON lines (one call per line on stdin, one
// answer per line on stdout).
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import fs from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const harnessPath = process.env.MIRTHWICK_HARNESS ?? path.join(repoRoot, 'build/mirthwick-harness');

type Answer = { id: number; ok: boolean; value?: unknown; error?: string };

export class Harness {
  readonly assetsUrl: string;
  private nextId = 1;
  private pending = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
  readonly stderr: string[] = [];

  private constructor(private child: ChildProcessWithoutNullStreams, assetsUrl: string, lines: AsyncIterator<string>) {
    this.assetsUrl = assetsUrl;
    void this.pump(lines);
    child.stderr.setEncoding('utf8').on('data', (d: string) => this.stderr.push(d));
  }

  /** Starts the harness (on `port`, else any free one), with `env` added to this process's environment. */
  static async start(port?: number, env: Record<string, string> = {}): Promise<Harness> {
    if (!fs.existsSync(harnessPath)) throw new Error(`no ${harnessPath}: build it first (scripts/build.sh)`);
    const args = port ? ['--port', String(port)] : [];
    const child = spawn(harnessPath, args, { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const exited = new Promise<never>((_, reject) =>
      child.once('exit', (code) => reject(new Error(`harness exited before it was ready (status ${code})`))),
    );
    const first = await Promise.race([lines.next(), exited]);
    const ready = JSON.parse(String(first.value)) as { ready: boolean; assetsUrl: string };
    if (!ready.ready) throw new Error(`harness not ready: ${first.value}`);
    return new Harness(child, ready.assetsUrl, lines);
  }

  private async pump(lines: AsyncIterator<string>) {
    for (;;) {
      const { value, done } = await lines.next();
      if (done) break;
      const answer = JSON.parse(value) as Answer;
      const waiter = this.pending.get(answer.id);
      if (!waiter) continue;
      this.pending.delete(answer.id);
      if (answer.ok) waiter.resolve(answer.value ?? null);
      else waiter.reject(new Error(answer.error));
    }
    for (const w of this.pending.values()) w.reject(new Error('harness ended'));
    this.pending.clear();
  }

  /** Calls a native command; resolves with its answer, rejects with its failure text. */
  call(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdin.write(JSON.stringify({ id, cmd, args }) + '\n');
    });
  }

  /** Like call, but hands back failures as { error } so they can travel into a page. */
  async settle(cmd: string, args: Record<string, unknown> = {}): Promise<{ value?: unknown; error?: string }> {
    try {
      return { value: await this.call(cmd, args) };
    } catch (e) {
      return { error: (e as Error).message };
    }
  }

  async stop(): Promise<void> {
    if (this.child.exitCode !== null) return;
    const ended = new Promise((r) => this.child.once('exit', r));
    this.child.stdin.end();
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
    await ended;
    clearTimeout(timer);
  }
}
