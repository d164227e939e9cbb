// A short banner at the top that confirms a finished action.
export const TOAST_MS = 2600;

let hideTimer: ReturnType<typeof setTimeout> | null = null;

export function showToast(message: unknown, isError = false): void {
  let banner = document.getElementById('mwToastBanner');
  if (!banner) {
    banner = document.createElement('div');
    banner.id = 'mwToastBanner';
    banner.className = 'mw-toast-banner';
    document.body.appendChild(banner);
  }
  banner.textContent = (isError ? '⚠️' : '🍻') + ' ' + String(message ?? '');
  banner.classList.toggle('is-error', isError);
  banner.classList.add('show');
  if (hideTimer !== null) clearTimeout(hideTimer);
  const el = banner;
  hideTimer = setTimeout(() => {
    hideTimer = null;
    el.classList.remove('show');
  }, TOAST_MS);
}
