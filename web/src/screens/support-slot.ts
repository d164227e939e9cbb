// Where the support dialog plugs into both lobbies: the lobby asks for its
// markup while it is open and lets it bind its own handlers after the lobby's.
import { bindSupportDialog, renderSupportDialog } from './support-dialog';
import { ui, type PageContext } from './ui-state';

export function supportDialogMarkup(): string {
  return ui.supportOpen ? renderSupportDialog() : '';
}

export function bindSupport(page: PageContext): void {
  document.getElementById('donateAuthorBtn')?.addEventListener('click', () => {
    ui.supportOpen = true;
    page.redraw();
  });
  bindSupportDialog(page);
}
