// The support dialog of both lobbies: a thanks, the support image and a button
// that saves it. A long press or a right click on the image saves it too.
import { escapeHtml } from '../shell/escape';
import { saveDonateImage, SUPPORT_IMAGE_URL } from './donate-image-save';
import { ui, type PageContext } from './ui-state';

const LONG_PRESS_MS = 550;

export function renderSupportDialog(): string {
  return (
    `<div class="qr-modal-backdrop" id="donateModalBackdrop"><div class="donate-modal-card">` +
    `<button id="closeDonateModalBtn" class="donate-close-x" type="button" aria-label="关闭">✕</button>` +
    `<div class="donate-modal-title">感谢支持！</div>` +
    `<div class="donate-img-frame"><img class="donate-qr-img" src="${escapeHtml(SUPPORT_IMAGE_URL)}" alt="作者收款码" draggable="true"></div>` +
    `<button id="saveDonateQrBtn" class="btn primary small" type="button">💾 保存 / 分享收款码</button>` +
    `<div class="muted small">长按图片或点上方按钮保存 · 祝大家今晚喝得尽兴</div>` +
    `</div></div>`
  );
}

function closeDialog(page: PageContext): void {
  ui.supportOpen = false;
  page.redraw();
}

let pressTimer: ReturnType<typeof setTimeout> | null = null;
// Set once the current press has started a save: a phone fires the context
// menu during the same long press, and that must not save a second time.
let pressSaved = false;

function cancelPress(): void {
  if (pressTimer !== null) clearTimeout(pressTimer);
  pressTimer = null;
}

function bindLongPress(img: HTMLElement): void {
  const start = () => {
    cancelPress();
    pressSaved = false;
    pressTimer = setTimeout(() => {
      pressTimer = null;
      pressSaved = true;
      void saveDonateImage();
    }, LONG_PRESS_MS);
  };
  const end = () => {
    cancelPress();
    pressSaved = false;
  };
  img.addEventListener('touchstart', start, { passive: true });
  img.addEventListener('mousedown', start);
  for (const type of ['touchend', 'touchcancel', 'mouseup', 'mouseleave']) img.addEventListener(type, end);
  img.addEventListener('touchmove', cancelPress, { passive: true });
  img.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    cancelPress();
    if (pressSaved) return;
    pressSaved = true;
    void saveDonateImage();
  });
}

/** Binds the open dialog's handlers after a lobby's render; binds nothing when it is closed. */
export function bindSupportDialog(page: PageContext): void {
  // A press on an image that the render has replaced would never see its end.
  cancelPress();
  pressSaved = false;
  const backdrop = document.getElementById('donateModalBackdrop');
  backdrop?.addEventListener('click', (e) => {
    if (e.target === backdrop) closeDialog(page);
  });
  document.getElementById('closeDonateModalBtn')?.addEventListener('click', () => closeDialog(page));
  document.getElementById('saveDonateQrBtn')?.addEventListener('click', () => void saveDonateImage());
  const img = document.querySelector<HTMLElement>('img.donate-qr-img');
  if (img) bindLongPress(img);
}
