import { onEvent, type LobbyOptions } from '../lobby-options';
import { pokerSubModes } from './state';

export const pokerLobbyOptions: LobbyOptions = {
  render: (s) =>
    `<div class="lobby-option-row"><span>扑克子玩法</span><select id="lobbyPokerSubMode" class="select-box">` +
    pokerSubModes
      .map((m) => `<option value="${m.id}"${s.pokerSubMode === m.id ? ' selected' : ''}>${m.name}（${m.desc}）</option>`)
      .join('') +
    `</select></div>`,
  bind(s, redraw) {
    onEvent('lobbyPokerSubMode', 'change', (el) => {
      s.pokerSubMode = (el as HTMLSelectElement).value;
      redraw();
    });
  },
};
