// A modal message box with one button; it stays until tapped.
export const DEFAULT_ALERT_TITLE = 'Mirthwick提示';

export function showAlert(message?: unknown, title: unknown = DEFAULT_ALERT_TITLE): void {
  document.getElementById('mwAlertMask')?.remove();
  const mask = document.createElement('div');
  mask.id = 'mwAlertMask';
  mask.className = 'mw-alert-mask';
  const box = document.createElement('div');
  box.className = 'mw-alert-box';
  const titleLine = document.createElement('div');
  titleLine.className = 'mw-alert-title';
  titleLine.textContent = '🥂 ' + String(title ?? DEFAULT_ALERT_TITLE);
  const msg = document.createElement('div');
  msg.className = 'mw-alert-msg';
  msg.textContent = message === undefined || message === null ? '' : String(message);
  const ok = document.createElement('button');
  ok.type = 'button';
  ok.id = 'mwAlertOkBtn';
  ok.className = 'mw-alert-btn';
  ok.textContent = '知道了';
  box.append(titleLine, msg, ok);
  mask.appendChild(box);
  const close = () => mask.remove();
  ok.addEventListener('click', close);
  mask.addEventListener('click', (e) => {
    if (e.target === mask) close();
  });
  document.body.appendChild(mask);
}
