// The dream table's three dialogs: the next dealer, my own name, the seat order.
import type { RoomPlayer } from '../../room/types';
import { escapeHtml } from '../../shell/escape';

function modal(id: string, title: string, body: string): string {
  return (
    `<div id="${id}" class="qr-modal-backdrop dj-top-modal"><div class="qr-modal-card">` +
    `<div class="qr-modal-title">${title}</div>${body}</div></div>`
  );
}

/** Every seated player but this device's own; `seated` is in seat order. */
export function dealerPicker(seated: readonly RoomPlayer[], myId: string): string {
  const others = seated.filter((p) => p.id !== myId);
  const picks = others.length
    ? others
        .map((p) => `<button type="button" class="btn small primary" data-pick-dealer="${escapeHtml(p.id)}">${escapeHtml(p.name)}</button>`)
        .join('')
    : '<div class="muted small">暂无其他酒友</div>';
  return modal(
    'djDealerBackdrop',
    '👑 选择下一位庄家',
    `<div class="muted small">点击下方酒友即可移交坐庄与发牌权</div><div class="dj-order-grid">${picks}</div>` +
      '<button id="closeDjDealerBtn" type="button" class="btn">取消</button>',
  );
}

export function renameDialog(myName: string): string {
  return modal(
    'djRenameBackdrop',
    '✏️ 修改酒桌代号',
    `<input id="djRenameInput" type="text" maxlength="8" placeholder="最多4汉字或8字母" value="${escapeHtml(myName)}">` +
      '<div class="poker-action-grid"><button id="djRenameCancelBtn" type="button" class="btn">取消</button>' +
      '<button id="djRenameSaveBtn" type="button" class="btn primary">确定</button></div>',
  );
}

export function seatOrderDialog(seated: readonly RoomPlayer[], pickedId: string | null): string {
  const chips = seated
    .map(
      (p, i) =>
        `<button type="button" class="btn small dj-order-chip${p.id === pickedId ? ' primary' : ''}" ` +
        `data-swap-pid="${escapeHtml(p.id)}">${i + 1}. ${escapeHtml(p.name)}</button>`,
    )
    .join('');
  return modal(
    'seatOrderBackdrop',
    '🪑 调整酒友座位顺序',
    '<div class="muted small">依次点击两位酒友的名字即可互换位置（单数在左、双数在右）</div>' +
      `<div class="dj-order-grid">${chips}</div>` +
      '<button id="closeSeatOrderBtn" type="button" class="btn primary">完成排座</button>',
  );
}
