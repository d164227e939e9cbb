// Markup of one die: the 3-D cube with its pips, the flat die of the bluff
// summary, and how a row of dice splits into two lines.

/** Pip positions on a 3 x 3 grid numbered 1..9 row by row from the top left. */
export const pipLayout: Record<number, readonly number[]> = {
  1: [5],
  2: [3, 7],
  3: [3, 5, 7],
  4: [1, 3, 7, 9],
  5: [1, 3, 5, 7, 9],
  6: [1, 3, 4, 6, 7, 9],
};

/** Opposite faces add up to 7; the show-N class turns face N to the front. */
const CUBE_FACES: ReadonlyArray<readonly [string, number]> = [
  ['c-front', 1],
  ['c-back', 6],
  ['c-right', 2],
  ['c-left', 5],
  ['c-top', 3],
  ['c-bottom', 4],
];

const ROLL_CLASSES = ['roll-a', 'roll-b', 'roll-c'];

export type DieHiddenMode = 'locked' | 'covered' | null;

export interface DieOptions {
  sizeClass?: string;
  hiddenMode?: DieHiddenMode;
  isRolling?: boolean;
  /** The die's place in its row, which staggers the spin. */
  idx?: number;
}

function isFace(face: unknown): face is number {
  return typeof face === 'number' && Number.isInteger(face) && face >= 1 && face <= 6;
}

export function renderPips(face: unknown): string {
  if (!isFace(face)) return '';
  const colour = face === 1 || face === 4 ? 'pip-red' : 'pip-blue';
  return pipLayout[face].map((pos) => `<span class="pip pos-${pos} ${colour}"></span>`).join('');
}

export function renderDie(face: unknown, options: DieOptions = {}): string {
  const { sizeClass = 'die-lg', hiddenMode = null, isRolling = false, idx = 0 } = options;
  const shown = isFace(face) ? face : 1;
  const delay = ((idx % 5) * 0.09).toFixed(2);
  const motion = isRolling ? `is-rolling ${ROLL_CLASSES[idx % 3]}` : `show-${hiddenMode ? 1 : shown}`;
  const faces = CUBE_FACES.map(([side, value]) => {
    if (hiddenMode) {
      const [mask, icon] = hiddenMode === 'locked' ? ['mask-lock-face', '🔒'] : ['mask-cup-face', '?'];
      return `<div class="cube-face ${side} ${mask}"><span class="die-mask-icon">${icon}</span></div>`;
    }
    return `<div class="cube-face ${side} face-${value}">${renderPips(value)}</div>`;
  }).join('');
  return (
    `<div class="cube-scene ${sizeClass}">` +
    `<div class="cube-3d ${motion}" style="--roll-delay: ${delay}s">${faces}</div>` +
    `</div>`
  );
}

export function renderMiniDie(face: unknown): string {
  const shown = isFace(face) ? face : 0;
  return `<div class="mini-die face-${shown}">${renderPips(shown)}</div>`;
}

/** One or two dice stay on one line; more split with the shorter line first. */
export function splitRows<T>(dice: readonly T[]): { top: T[]; bottom: T[] } {
  if (dice.length <= 2) return { top: [...dice], bottom: [] };
  const half = Math.floor(dice.length / 2);
  return { top: dice.slice(0, half), bottom: dice.slice(half) };
}
