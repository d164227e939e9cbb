// The text of a failure: a native command rejects with a string, the page's
// own code with an Error.
export function errorText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  return String(err);
}
