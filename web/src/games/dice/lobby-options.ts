import { active, onEvent, type LobbyOptions } from '../lobby-options';

export const diceLobbyOptions: LobbyOptions = {
  render: (s) =>
    `<div class="lobby-option-row"><span>摇骰倒计时</span><div class="seg seg-lg">` +
    `<button id="cd3Btn" type="button" class="${active(s.countdownSec === 3).trim()}">3 秒</button>` +
    `<button id="cd5Btn" type="button" class="${active(s.countdownSec === 5).trim()}">5 秒</button></div></div>` +
    `<label class="lobby-option-row"><span>1 点为万能子（吹牛模式生效）</span>` +
    `<input id="lobbyWildCheck" type="checkbox"${s.wildOne ? ' checked' : ''}></label>`,
  bind(s, redraw) {
    onEvent('cd3Btn', 'click', () => {
      s.countdownSec = 3;
      redraw();
    });
    onEvent('cd5Btn', 'click', () => {
      s.countdownSec = 5;
      redraw();
    });
    onEvent('lobbyWildCheck', 'change', (el) => (s.wildOne = (el as HTMLInputElement).checked));
  },
};
