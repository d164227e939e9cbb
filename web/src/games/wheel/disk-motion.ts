// The disk's turn during a spin, carried across redraws. Every render makes a
// new disk element; this device notes when its motion began, and a disk drawn
// while the motion runs starts the same transition already that far along
// (a negative delay), so the disk neither jumps nor starts over.
export const DISK_ID = 'wheelDiskEl';
export const SPIN_EASING = 'cubic-bezier(0.08, 0.9, 0.16, 1)';

export interface DiskDeps {
  now: () => number;
  nextFrame: (run: () => void) => void;
  find: (id: string) => HTMLElement | null;
}

const defaultDeps: DiskDeps = {
  now: () => performance.now(),
  nextFrame: (run) => requestAnimationFrame(() => run()),
  find: (id) => document.getElementById(id),
};

interface Motion {
  seq: number;
  from: number;
  to: number;
  durMs: number;
  /** When the spin was first drawn here (the blur runs from then). */
  drawnAt: number;
  /** When the transition was given to the disk; null until the two frames have passed. */
  startedAt: number | null;
}

let motion: Motion | null = null;

/** A new game record: the next spin drawn starts its motion afresh. */
export function forgetDiskMotion(): void {
  motion = null;
}

export interface DiskDrawing {
  deg: number;
  isNewSpin: boolean;
  /** How far this device's motion has got, when a drawing joins it under way. */
  resumeMs: number | null;
  /** How far the blur has got, for a drawing during a spin that is not its first. */
  blurMs: number | null;
}

export interface DiskRecord {
  phase: string;
  spinSeq: number;
  startDeg: number;
  rotationDeg: number;
  spinDurationMs: number;
}

/** How the disk is drawn for `record`; `isNewSpin` is the watcher's word that this drawing takes up a new spin. */
export function diskDrawing(record: DiskRecord, isNewSpin: boolean, deps: DiskDeps = defaultDeps): DiskDrawing {
  const at = deps.now();
  if (record.phase !== 'spinning') return { deg: record.rotationDeg, isNewSpin: false, resumeMs: null, blurMs: null };
  if (isNewSpin || !motion || motion.seq !== record.spinSeq) {
    // A spin this device has not drawn before (also one whose first drawing it missed) runs whole from here.
    motion = { seq: record.spinSeq, from: record.startDeg, to: record.rotationDeg, durMs: record.spinDurationMs, drawnAt: at, startedAt: null };
    return { deg: record.startDeg, isNewSpin: true, resumeMs: null, blurMs: null };
  }
  const blurMs = Math.min(at - motion.drawnAt, motion.durMs);
  if (motion.startedAt === null) return { deg: motion.from, isNewSpin: false, resumeMs: null, blurMs };
  const elapsed = at - motion.startedAt;
  if (elapsed >= motion.durMs) return { deg: motion.to, isNewSpin: false, resumeMs: null, blurMs };
  return { deg: motion.from, isNewSpin: false, resumeMs: elapsed, blurMs };
}

function transition(durSec: string, delayMs = 0): string {
  return `transform ${durSec}s ${SPIN_EASING}` + (delayMs > 0 ? ` -${(delayMs / 1000).toFixed(3)}s` : '');
}

/** Runs after the disk is in the document: starts a new spin's motion or lets a running one go on. */
export function startDiskMotion(deps: DiskDeps = defaultDeps): void {
  const disk = deps.find(DISK_ID);
  if (!disk) return;
  const target = disk.dataset.targetDeg ?? '0';
  const durSec = disk.dataset.durSec ?? '3.20';
  if (disk.dataset.isNewSpin === '1') {
    disk.dataset.isNewSpin = '0';
    const current = motion;
    // Two frames, so the start angle has been painted before the turn begins.
    deps.nextFrame(() =>
      deps.nextFrame(() => {
        if (motion !== current || !current) return;
        const el = deps.find(DISK_ID);
        if (!el) return;
        current.startedAt = deps.now();
        el.style.transition = transition(durSec);
        el.style.transform = `rotate(${target}deg)`;
      }),
    );
    return;
  }
  const resume = Number(disk.dataset.resumeMs);
  if (!disk.dataset.resumeMs || !Number.isFinite(resume)) return;
  // The start angle must be the computed style before the transition is given.
  void disk.getBoundingClientRect();
  disk.style.transition = transition(durSec, resume);
  disk.style.transform = `rotate(${target}deg)`;
}
