// What this device keeps of the wheel view between draws: the last spin it took
// up (the disk's motion keeps its own); the preset editor has its own record.
import { forgetDiskMotion } from './disk-motion';

export const wheelView = { lastSpinSeq: 0 };

export const wheelTrackers = {
  lobby(): void {},
  record(): void {
    wheelView.lastSpinSeq = 0;
    forgetDiskMotion();
  },
};
