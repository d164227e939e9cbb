// Whether a room's connection counts as lost, for the room frame's banner: the
// transport did not open within 8 s of connecting, or it closed after it had
// been open and did not open again within 3 s. An open transport clears it.
export const FIRST_OPEN_MS = 8000;
export const REOPEN_MS = 3000;

export class ConnectionWatch {
  lost = false;
  private timer: ReturnType<typeof setTimeout> | null = null;

  /** `lostNow` runs when a wait runs out; an open clears `lost` silently (its own redraw shows it). */
  constructor(private readonly lostNow: () => void) {}

  /** A new connection attempt: it has 8 s to open. */
  start(): void {
    this.stop();
    this.wait(FIRST_OPEN_MS);
  }

  opened(): void {
    this.clearTimer();
    this.lost = false;
  }

  /** Before the first open the 8 s wait goes on; after an open a close gets 3 s. */
  closed(): void {
    if (this.timer === null && !this.lost) this.wait(REOPEN_MS);
  }

  /** The room client ended: nothing more is watched or reported. */
  stop(): void {
    this.clearTimer();
    this.lost = false;
  }

  private wait(ms: number): void {
    this.timer = setTimeout(() => {
      this.timer = null;
      this.lost = true;
      this.lostNow();
    }, ms);
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
