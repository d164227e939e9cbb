// What this device keeps of the roulette view between draws: the last cut it played.
export const rouletteView = { lastActionSeq: 0 };

export const rouletteTrackers = {
  lobby(): void {},
  record(): void {
    rouletteView.lastActionSeq = 0;
  },
};
