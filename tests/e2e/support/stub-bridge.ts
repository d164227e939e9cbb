// An init script that gives a page the desktop window's script bridge. Every
// call is recorded in window.__mwBridgeCalls; answers come from a table.

export type BridgeAnswer = { value: unknown } | { error: string };

/** `answers` maps a command name to its answer; other commands fail as the shell does. */
export function stubBridgeScript(answers: Record<string, BridgeAnswer> = {}): string {
  return `(() => {
    const answers = ${JSON.stringify(answers)};
    const calls = [];
    window.__mwBridgeCalls = calls;
    window.__MIRTHWICK_IPC__ = {
      invoke(cmd, args, options) {
        calls.push({ cmd, args: args instanceof Uint8Array ? Array.from(args) : args ?? null, options: options ?? null });
        const a = answers[cmd];
        if (!a) return Promise.reject('Command ' + cmd + ' not found');
        return 'error' in a ? Promise.reject(a.error) : Promise.resolve(a.value);
      },
    };
  })();`;
}

export interface BridgeCall {
  cmd: string;
  args: unknown;
  options: unknown;
}
