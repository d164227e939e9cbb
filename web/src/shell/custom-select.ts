// Replaces each select inside #app by the page's own drop-down of buttons; the
// select stays, hidden, holding the value and the page's change handlers.
declare global {
  interface Window {
    _mwCselectDocBound?: boolean;
  }
}

function closeAllSelects(): void {
  document.querySelectorAll('.mw-cselect-wrap.is-open').forEach((w) => w.classList.remove('is-open'));
}

function upgradeOne(select: HTMLSelectElement): void {
  if (select.dataset.mwUpgraded === '1') return;
  select.dataset.mwUpgraded = '1';
  select.style.display = 'none';

  const wrap = document.createElement('div');
  wrap.className = 'mw-cselect-wrap';
  if (select.classList.contains('wheel-preset-select')) wrap.classList.add('is-flex-grow');

  const options = Array.from(select.options);
  const chosen = options[select.selectedIndex] ?? options[0];
  const trigger = document.createElement('button');
  trigger.type = 'button';
  trigger.className = 'mw-cselect-trigger';
  const label = document.createElement('span');
  label.className = 'mw-cselect-label';
  label.textContent = chosen ? chosen.text : '';
  const arrow = document.createElement('span');
  arrow.className = 'mw-cselect-arrow';
  arrow.textContent = '▼';
  trigger.append(label, arrow);

  const menu = document.createElement('div');
  menu.className = 'mw-cselect-menu';
  for (const opt of options) {
    const btn = document.createElement('button');
    btn.type = 'button';
    btn.className = 'mw-cselect-opt';
    if (opt.value === select.value) btn.classList.add('active');
    btn.append(document.createTextNode(opt.text));
    const dot = document.createElement('span');
    dot.className = 'opt-dot';
    btn.appendChild(dot);
    btn.addEventListener('click', (e) => {
      e.stopPropagation();
      wrap.classList.remove('is-open');
      if (opt.value !== select.value) {
        select.value = opt.value;
        select.dispatchEvent(new Event('change', { bubbles: true }));
      }
    });
    menu.appendChild(btn);
  }

  trigger.addEventListener('click', (e) => {
    e.stopPropagation();
    const wasClosed = !wrap.classList.contains('is-open');
    closeAllSelects();
    if (wasClosed) wrap.classList.add('is-open');
  });

  wrap.append(trigger, menu);
  select.insertAdjacentElement('afterend', wrap);
}

export function upgradeSelects(): void {
  const app = document.getElementById('app');
  app?.querySelectorAll('select').forEach((s) => upgradeOne(s));
  if (!window._mwCselectDocBound) {
    window._mwCselectDocBound = true;
    document.addEventListener('click', closeAllSelects);
  }
}
