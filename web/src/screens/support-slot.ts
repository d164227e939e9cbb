// Where the support dialog plugs into both lobbies: the lobby asks for its
// markup while it is open and lets it bind its own handlers after the lobby's.
import { page } from '../shell/page-state';
import { renderApp } from '../shell/render';

export interface SupportDialog {
  render(): string;
  bind(): void;
}

let dialog: SupportDialog | null = null;

export function setSupportDialog(d: SupportDialog): void {
  dialog = d;
}

export function supportDialogMarkup(): string {
  return page.supportOpen && dialog ? dialog.render() : '';
}

export function bindSupport(): void {
  document.getElementById('donateAuthorBtn')?.addEventListener('click', () => {
    page.supportOpen = true;
    renderApp();
  });
  if (page.supportOpen) dialog?.bind();
}
