// A browser storage (localStorage unless named) that lives in a Map, emptied before each test of the file.
import { afterEach, beforeEach, vi } from 'vitest';

/** Registers the file's hooks and gives the map behind the stubbed storage. */
export function useMemoryStorage(name: 'localStorage' | 'sessionStorage' = 'localStorage'): Map<string, string> {
  const store = new Map<string, string>();
  beforeEach(() => {
    store.clear();
    vi.stubGlobal(name, {
      getItem: (k: string) => store.get(k) ?? null,
      setItem: (k: string, v: string) => void store.set(k, v),
    });
  });
  afterEach(() => vi.unstubAllGlobals());
  return store;
}
