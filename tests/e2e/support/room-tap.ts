// A silent listener on a LAN room's relay: it connects like a guest but never
// joins, so it sees every frame the devices exchange (the relay sends each
// frame to every connection) without becoming a player.
import WebSocket from 'ws';

export interface TappedState {
  roomId: string;
  locked: boolean;
  gameType: string;
  players: Array<{ id: string; name: string; isHost: boolean }>;
  gameData: Record<string, unknown> | null;
}

export class RoomTap {
  /** Every text frame, parsed, in arrival order. */
  readonly messages: Array<Record<string, any>> = [];
  private waiters: Array<() => void> = [];

  private constructor(private ws: WebSocket) {
    ws.on('message', (data, isBinary) => {
      if (isBinary) return;
      try {
        this.messages.push(JSON.parse(String(data)));
      } catch {
        return;
      }
      for (const w of this.waiters.splice(0)) w();
    });
  }

  static async open(url: string): Promise<RoomTap> {
    const ws = new WebSocket(url);
    await new Promise<void>((resolve, reject) => {
      ws.once('open', () => resolve());
      ws.once('error', reject);
    });
    return new RoomTap(ws);
  }

  get syncs(): TappedState[] {
    return this.messages.filter((m) => m.type === 'STATE_SYNC').map((m) => m.state as TappedState);
  }

  get last(): TappedState | undefined {
    return this.syncs.at(-1);
  }

  actions(type?: string): Array<{ playerId: string; action: Record<string, any> }> {
    return this.messages
      .filter((m) => m.type === 'ACTION' && (!type || m.action?.type === type))
      .map((m) => ({ playerId: m.playerId, action: m.action }));
  }

  /** Sends a frame as any device on the room's network could. */
  send(message: unknown): void {
    this.ws.send(JSON.stringify(message));
  }

  /** Resolves with the first room state, from now on or already seen, for which `ok` holds. */
  async waitForState(ok: (s: TappedState) => boolean, what: string, timeoutMs = 15_000): Promise<TappedState> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const hit = this.syncs.findLast(ok);
      if (hit) return hit;
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`room never reached: ${what}; last state: ${JSON.stringify(this.last)}`);
      await new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
  }

  close(): void {
    this.ws.close();
  }
}
