// Saving the support image: the desktop window writes it through the shell's
// save dialog and file plugin; a browser shares it as a file when it can, and
// otherwise downloads it.
import { showAlert } from '../shell/alert';
import { hasBridge } from '../shell/bridge';
import { showToast } from '../shell/toast';

/** Relative to the page, like the other media, so the window and the LAN server both serve it. */
export const SUPPORT_IMAGE_URL = 'assets/donate-qr-wCKkFeJe.png';
export const SAVED_FILE_NAME = 'Mirthwick-收款码.png';
const REVOKE_AFTER_MS = 3000;

async function fetchSupportImage(): Promise<Blob> {
  const res = await fetch(SUPPORT_IMAGE_URL);
  // A server that answers a missing file with the page itself must not end up in a .png.
  if (!res.ok) throw new Error(`收款码图片读取失败（HTTP ${res.status}）`);
  return res.blob();
}

async function saveInWindow(blob: Blob): Promise<void> {
  // Both plugin modules load together, on the first save only.
  const [dialog, fs] = await Promise.all([import('../shell/plugin-dialog'), import('../shell/plugin-fs')]);
  const path = await dialog.save({
    title: '保存Mirthwick收款码',
    defaultPath: SAVED_FILE_NAME,
    filters: [{ name: 'PNG 图片', extensions: ['png'] }],
  });
  if (!path) return;
  await fs.writeFile(path, new Uint8Array(await blob.arrayBuffer()));
  showToast('收款码已保存到手机！');
}

function download(blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = SAVED_FILE_NAME;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), REVOKE_AFTER_MS);
  showToast('已开始下载收款码');
}

function canShareFile(file: File): boolean {
  if (typeof navigator.canShare !== 'function' || typeof navigator.share !== 'function') return false;
  try {
    return navigator.canShare({ files: [file] });
  } catch {
    return false;
  }
}

function errorName(err: unknown): string {
  return typeof err === 'object' && err !== null && 'name' in err ? String((err as { name: unknown }).name) : '';
}

async function saveInBrowser(blob: Blob): Promise<void> {
  const file = new File([blob], SAVED_FILE_NAME, { type: blob.type || 'image/png' });
  if (canShareFile(file)) {
    try {
      await navigator.share({ files: [file], title: 'Mirthwick收款码' });
      return;
    } catch (err) {
      // A long press on a phone has no user activation yet (the finger is
      // still down), so the share sheet is refused; the download still works.
      if (errorName(err) !== 'NotAllowedError') throw err;
    }
  }
  download(blob);
}

function failureText(err: unknown): string {
  if (err instanceof Error || (typeof err === 'object' && err !== null && 'message' in err)) {
    const message = (err as { message: unknown }).message;
    if (message !== undefined && message !== null && message !== '') return String(message);
  }
  return String(err);
}

/** Saves the support image by the road this page has; reports the outcome itself and never rejects. */
export async function saveDonateImage(): Promise<void> {
  try {
    const blob = await fetchSupportImage();
    if (hasBridge()) await saveInWindow(blob);
    else await saveInBrowser(blob);
  } catch (err) {
    // The user dismissed the share sheet.
    if (errorName(err) === 'AbortError') return;
    showAlert('保存失败：' + failureText(err), '无法保存收款码');
  }
}
