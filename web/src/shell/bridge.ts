// Access to the desktop window's script bridge. Its presence is how the page
// knows it runs in the desktop window rather than a browser.

export interface InvokeOptions {
  headers?: Record<string, string>;
}

export interface MirthwickBridge {
  invoke(cmd: string, args?: Record<string, unknown> | Uint8Array, options?: InvokeOptions): Promise<unknown>;
}

declare global {
  interface Window {
    __MIRTHWICK_IPC__?: MirthwickBridge;
  }
}

export function getBridge(): MirthwickBridge | null {
  const bridge = typeof window !== 'undefined' ? window.__MIRTHWICK_IPC__ : undefined;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}

export function hasBridge(): boolean {
  return typeof window !== 'undefined' && window.__MIRTHWICK_IPC__ != null;
}

/** Invokes a native command; rejects with the native error text. */
export function invoke<T = unknown>(
  cmd: string,
  args?: Record<string, unknown> | Uint8Array,
  options?: InvokeOptions,
): Promise<T> {
  const bridge = getBridge();
  if (!bridge) return Promise.reject('desktop bridge unavailable');
  try {
    return bridge.invoke(cmd, args, options) as Promise<T>;
  } catch (err) {
    return Promise.reject(err);
  }
}
