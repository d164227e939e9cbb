// The desktop lobby's camera scanner: an overlay outside #app that decodes
// camera frames and joins the room of the first invitation it recognises.
import jsQR from 'jsqr';
import { enterRoom } from '../session/enter-room';
import { acceptScannedText, type ScannedJoin } from './scan-accept';

/** The camera stream and the pending frame request. */
const scannerState = { stream: null as MediaStream | null, frameRequest: 0 };

/** Each opening gets a new number; a camera granted to an older one is let go at once. */
let session = 0;

function stopStream(stream: MediaStream | null): void {
  stream?.getTracks().forEach((t) => t.stop());
}

export function closeQrScanner(): void {
  session++;
  if (scannerState.frameRequest) cancelAnimationFrame(scannerState.frameRequest);
  scannerState.frameRequest = 0;
  stopStream(scannerState.stream);
  scannerState.stream = null;
  document.getElementById('qrScannerOverlay')?.remove();
}

function el<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {}): HTMLElementTagNameMap[K] {
  return Object.assign(document.createElement(tag), props);
}

function buildOverlay(): { overlay: HTMLDivElement; video: HTMLVideoElement; hint: HTMLDivElement } {
  const overlay = el('div', { id: 'qrScannerOverlay', className: 'qr-scanner-overlay' });
  const header = el('div', { className: 'qr-scanner-header' });
  header.append(el('b', { textContent: '📷 扫描房主二维码' }));
  const close = el('button', { id: 'closeScannerBtn', className: 'btn small danger', type: 'button', textContent: '关闭' });
  close.addEventListener('click', () => closeQrScanner());
  header.append(close);
  const wrap = el('div', { className: 'qr-video-wrap' });
  const video = el('video', { id: 'qrVideoEl', autoplay: true, muted: true, playsInline: true });
  video.setAttribute('playsinline', '');
  video.setAttribute('muted', '');
  wrap.append(video, el('div', { className: 'qr-aim-box' }));
  const hint = el('div', { id: 'qrScanHint', className: 'qr-scan-hint', textContent: '请将摄像头对准房主屏幕上的二维码' });
  overlay.append(header, wrap, hint);
  return { overlay, video, hint };
}

function join(found: ScannedJoin): void {
  if (found.kind === 'lan') enterRoom(false, found.address, '', 'lan');
  else enterRoom(false, found.roomId, found.roomId, 'wan', found.server);
}

export async function openQrScanner(): Promise<void> {
  closeQrScanner();
  const mine = session;
  const { overlay, video, hint } = buildOverlay();
  document.body.appendChild(overlay);

  let stream: MediaStream;
  try {
    stream = await navigator.mediaDevices.getUserMedia({ video: { facingMode: { ideal: 'environment' } }, audio: false });
  } catch (err) {
    if (mine === session) hint.textContent = '无法打开摄像头：' + errorText(err);
    return;
  }
  if (mine !== session) {
    stopStream(stream);
    return;
  }
  scannerState.stream = stream;
  video.srcObject = stream;
  try {
    await video.play();
  } catch (err) {
    if (mine === session) hint.textContent = '无法打开摄像头：' + errorText(err);
    return;
  }
  if (mine !== session) return;

  const canvas = document.createElement('canvas');
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) return;
  const frame = () => {
    scannerState.frameRequest = 0;
    if (mine !== session || !scannerState.stream) return;
    if (video.readyState === video.HAVE_ENOUGH_DATA && video.videoWidth > 0) {
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      ctx.drawImage(video, 0, 0, canvas.width, canvas.height);
      const pixels = ctx.getImageData(0, 0, canvas.width, canvas.height);
      const code = jsQR(pixels.data, pixels.width, pixels.height, { inversionAttempts: 'dontInvert' });
      const found = code?.data ? acceptScannedText(code.data) : null;
      if (found) {
        closeQrScanner();
        join(found);
        return;
      }
    }
    scannerState.frameRequest = requestAnimationFrame(frame);
  };
  scannerState.frameRequest = requestAnimationFrame(frame);
}

function errorText(err: unknown): string {
  if (err && typeof err === 'object' && 'message' in err && (err as Error).message) return String((err as Error).message);
  return String(err);
}
