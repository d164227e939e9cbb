// The desktop lobby's options for the game picked there: markup from the
// create-room settings and the handlers that change them.
import type { LobbySettings } from '../session/lobby-settings';

export interface LobbyOptions {
  render(settings: LobbySettings): string;
  bind(settings: LobbySettings, redraw: () => void): void;
}

export const active = (on: boolean): string => (on ? ' active' : '');

/** A game without options shows a line about itself. */
export function introOptions(text: string): LobbyOptions {
  return {
    render: () => `<div class="muted small"><b>游戏介绍：</b>${text}</div>`,
    bind: () => {},
  };
}

export function onEvent(id: string, event: string, handler: (el: HTMLElement) => void): void {
  const el = document.getElementById(id);
  el?.addEventListener(event, () => handler(el));
}
