// Every device's spin watcher: a spin new to this device starts the music and
// a watch timer; when that fires the music stops, the chime plays and a settle
// is sent (at once on the host, after a further wait on a guest and only if the
// spin still runs by then).
import type { GameAction } from '../../room/types';
import { clearWheelTimers, playSettleChime, playWheelMusic } from '../../sound';
import { wheelTimers } from '../../sound/wheel-music';
import { wheelView } from './view-state';
import type { ViewContext } from '../view-context';
import { WHEEL_SPIN_MS } from './state';

/** The watch timer fires this long after the spin's animation would end. */
export const WATCH_GRACE_MS = 60;
/** A guest gives the host's own settle this much longer to arrive. */
export const GUEST_SETTLE_WAIT_MS = 350;

export interface WatchDeps {
  playMusic: (durationMs: number) => void;
  playChime: () => void;
  clearTimers: () => void;
  setTimer: (run: () => void, ms: number) => ReturnType<typeof setTimeout>;
  isHostPage: () => boolean;
  /** The page is still in a wheel room where spin `spinSeq` runs. */
  spinStillRuns: (spinSeq: number) => boolean;
  send: (action: GameAction) => void;
}

/** The page's sound, timers and room, as a drawing's context reaches them. */
export function watchDepsOf(ctx: ViewContext): WatchDeps {
  return {
    playMusic: (ms) => playWheelMusic(ms),
    playChime: () => playSettleChime(),
    clearTimers: () => clearWheelTimers(),
    setTimer: (run, ms) => setTimeout(run, ms),
    isHostPage: () => ctx.isHost,
    spinStillRuns: (spinSeq) => {
      const st = ctx.liveState();
      return !!st && st.gameType === 'wheel' && st.gameData?.phase === 'spinning' && st.gameData.spinSeq === spinSeq;
    },
    send: ctx.send,
  };
}

export interface WatchedRecord {
  phase: string;
  spinSeq: number;
  spinDurationMs?: number;
}

/** Runs on every drawing of the wheel; true when this drawing takes up a spin new to this device. */
export function watchWheelSpin(record: WatchedRecord, deps: WatchDeps): boolean {
  if (record.phase !== 'spinning') {
    // A settled state that arrives first silences the music and cancels the watch: no chime, no settle.
    deps.clearTimers();
    return false;
  }
  if (!record.spinSeq || record.spinSeq === wheelView.lastSpinSeq) return false;
  wheelView.lastSpinSeq = record.spinSeq;
  const d = typeof record.spinDurationMs === 'number' && record.spinDurationMs > 0 ? record.spinDurationMs : WHEEL_SPIN_MS;
  // The music cancels any earlier spin's music and watch timer, so it goes first.
  deps.playMusic(d);
  wheelTimers.settleTimer = deps.setTimer(() => {
    wheelTimers.settleTimer = null;
    deps.clearTimers();
    deps.playChime();
    if (deps.isHostPage()) {
      deps.send({ type: 'WHEEL_SETTLE' });
      return;
    }
    // The settle names no spin, so a late one must not end the next spin someone has already started.
    const seq = record.spinSeq;
    deps.setTimer(() => {
      if (deps.spinStillRuns(seq)) deps.send({ type: 'WHEEL_SETTLE' });
    }, GUEST_SETTLE_WAIT_MS);
  }, d + WATCH_GRACE_MS);
  return true;
}
