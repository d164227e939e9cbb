// What counts as a guess: a whole number, given as a number or as a text of
// decimal digits only. Number() alone would also take "0x2A", "4e1" or " 42 ".

const DIGITS = /^[0-9]+$/;

/** The guessed number, or null when the value is not a whole number. */
export function guessValue(value: unknown): number | null {
  if (typeof value === 'number') return Number.isInteger(value) ? value : null;
  if (typeof value === 'string' && DIGITS.test(value)) {
    const n = Number(value);
    return Number.isSafeInteger(n) ? n : null;
  }
  return null;
}
