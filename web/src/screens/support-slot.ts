// Where the support dialog plugs into both lobbies: the lobby asks for its
// markup while it is open and lets it bind its own handlers after the lobby's.
import { page } from '../shell/page-state';
import { renderApp } from '../shell/render';
import { bindSupportDialog, renderSupportDialog } from './support-dialog';

export function supportDialogMarkup(): string {
  return page.supportOpen ? renderSupportDialog() : '';
}

export function bindSupport(): void {
  document.getElementById('donateAuthorBtn')?.addEventListener('click', () => {
    page.supportOpen = true;
    renderApp();
  });
  bindSupportDialog();
}
