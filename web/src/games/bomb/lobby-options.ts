import { active, type LobbyOptions } from '../lobby-options';
import { BOMB_RANGES } from './state';

export const bombLobbyOptions: LobbyOptions = {
  render: (s) =>
    `<div class="lobby-option-row"><span>炸弹数字范围</span><div class="bomb-range-opts">` +
    BOMB_RANGES.map(
      (r) => `<button type="button" class="bomb-range-opt${active(s.bombMaxRange === r)}" data-range="${r}">1~${r}</button>`,
    ).join('') +
    `</div></div>`,
  bind(s, redraw) {
    document.querySelectorAll<HTMLElement>('.bomb-range-opt').forEach((el) =>
      el.addEventListener('click', () => {
        s.bombMaxRange = Number(el.dataset.range);
        redraw();
      }),
    );
  },
};
