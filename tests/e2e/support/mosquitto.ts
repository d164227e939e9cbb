// Debian's mosquitto with one MQTT-over-WebSocket listener on 127.0.0.1, from
// a temporary configuration, on a free port. With a token it requires the
// user name "mirthwick" and the token as password.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freePort, waitForPort } from './free-port';

export const MOSQUITTO_PATH = process.env.MW_MOSQUITTO ?? '/usr/sbin/mosquitto';

export interface Broker {
  /** The address pages use, "ws://127.0.0.1:PORT/mqtt". */
  url: string;
  port: number;
  /** Stops the broker; every client loses its connection. */
  stop(): Promise<void>;
  /** Starts it again on the same port. */
  start(): Promise<void>;
  close(): Promise<void>;
}

export async function startMosquitto(options: { token?: string } = {}): Promise<Broker> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mw-mosquitto-'));
  const port = await freePort();
  const mqttPort = await freePort();
  // mosquitto 2.0 refuses to start with a WebSocket listener alone, so a plain
  // MQTT listener on loopback comes first.
  const lines = [
    `listener ${mqttPort} 127.0.0.1`,
    'socket_domain ipv4',
    `listener ${port} 127.0.0.1`,
    'protocol websockets',
    'socket_domain ipv4',
    'persistence false',
    'log_dest stderr',
    'log_type error',
  ];
  if (process.getuid?.() === 0) lines.push('user root');
  if (options.token !== undefined) {
    const pw = path.join(dir, 'passwd');
    const made = spawnSync('mosquitto_passwd', ['-b', '-c', pw, 'mirthwick', options.token]);
    if (made.status !== 0) throw new Error('mosquitto_passwd failed: ' + made.stderr);
    lines.push('allow_anonymous false', `password_file ${pw}`);
  } else {
    lines.push('allow_anonymous true');
  }
  const conf = path.join(dir, 'mosquitto.conf');
  fs.writeFileSync(conf, lines.join('\n') + '\n');

  let proc: ChildProcess | null = null;
  let log = '';
  const start = async () => {
    proc = spawn(MOSQUITTO_PATH, ['-c', conf], { stdio: ['ignore', 'ignore', 'pipe'] });
    proc.stderr?.on('data', (d) => (log += d));
    try {
      await waitForPort(port);
    } catch (err) {
      throw new Error(`mosquitto did not start: ${log}`, { cause: err });
    }
  };
  const stop = async () => {
    const p = proc;
    proc = null;
    if (!p || p.exitCode !== null) return;
    await new Promise<void>((resolve) => {
      p.once('exit', () => resolve());
      p.kill('SIGTERM');
    });
  };
  await start();
  return {
    url: `ws://127.0.0.1:${port}/mqtt`,
    port,
    start,
    stop,
    close: async () => {
      await stop();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}
