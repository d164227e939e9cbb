// What this device keeps of the bomb view between draws: the typed digits and
// the last phase it drew.
export const bombView = { input: '', lastPhase: 'idle' };

export const bombTrackers = {
  lobby(): void {
    bombView.lastPhase = 'idle';
  },
  record(): void {
    bombTrackers.lobby();
  },
};
