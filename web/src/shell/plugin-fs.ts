// The file plugin's whole-file write. Loaded on demand, only in the desktop window.
import { invoke } from './bridge';

/** Writes `data` to `path`; the bytes are the request body, the path travels percent-encoded. */
export async function writeFile(path: string, data: Uint8Array): Promise<void> {
  await invoke('plugin:fs|write_file', data, { headers: { path: encodeURIComponent(path) } });
}
