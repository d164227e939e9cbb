// The query of a pasted or scanned invitation link.

/** The search parameters of an http(s) address, or null for any other text. */
export function linkQuery(text: string): URLSearchParams | null {
  if (!/^https?:\/\//i.test(text)) return null;
  try {
    return new URL(text).searchParams;
  } catch {
    return null;
  }
}
