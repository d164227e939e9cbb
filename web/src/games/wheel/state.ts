import { loadWheelPresets, type WheelItem, type WheelPresetStore } from './presets';

export const WHEEL_SPIN_MS = 3200;

export interface WheelGameData {
  presetId: string;
  presetName: string;
  items: WheelItem[];
  phase: 'idle' | 'spinning' | 'settled';
  startDeg: number;
  rotationDeg: number;
  selectedIndex: number;
  resultText: string;
  resultIcon: string;
  spinnerName: string;
  spinSeq: number;
  spinDurationMs: number;
}

/** The room's wheel record, or a fresh one from this device's storage while there is none. */
export function wheelRecordOf(gameData: unknown): WheelGameData {
  const rec = gameData as Partial<WheelGameData> | null;
  return rec && Array.isArray(rec.items) ? (rec as WheelGameData) : initWheelGame();
}

/** A fresh wheel from the active preset of this device's storage. */
export function initWheelGame(store: WheelPresetStore = loadWheelPresets()): WheelGameData {
  const preset = store.presets.find((p) => p.id === store.activePresetId) ?? store.presets[0];
  return {
    presetId: preset.id,
    presetName: preset.name,
    items: preset.items.map((it) => ({ ...it })),
    phase: 'idle',
    startDeg: 0,
    rotationDeg: 0,
    selectedIndex: -1,
    resultText: '',
    resultIcon: '',
    spinnerName: '',
    spinSeq: 0,
    spinDurationMs: WHEEL_SPIN_MS,
  };
}
