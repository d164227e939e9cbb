// The dialog plugin's save call. Loaded on demand, only in the desktop window.
import { invoke } from './bridge';

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: Array<{ name: string; extensions: string[] }>;
}

/** Shows the system's save dialog; answers the chosen path, or null when cancelled. */
export function save(options: SaveDialogOptions): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { options: { ...options } });
}
