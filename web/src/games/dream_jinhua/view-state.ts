// What this device keeps of the dream view between draws: its dialogs, the
// seat picked first for a swap, its card's cover and hold, and the last deal.
export const dreamView = {
  dealerPickerOpen: false,
  renameOpen: false,
  seatOrderOpen: false,
  swapFirstId: null as string | null,
  covered: false,
  holding: false,
  lastDealSeq: 0,
  dealAnimating: false,
  publicAnimating: false,
};

export const dreamTrackers = {
  lobby(): void {
    dreamView.covered = false;
    dreamView.holding = false;
    dreamView.lastDealSeq = 0;
  },
  record(): void {
    dreamTrackers.lobby();
  },
};
