// Settings that last in the page's browser storage: the player's name and the
// internet-room settings.
import { cutName } from '../room/player-id';

export interface WanSettings {
  protoType: string;
  webDomain: string;
  serverAddr: string;
  token: string;
  fixedRoomId: string;
}

/** The internet-room settings: stored values over these defaults, read at load. */
export const wanSettings: WanSettings = {
  protoType: 'ws_relay',
  webDomain: '',
  serverAddr: '',
  token: '',
  fixedRoomId: '',
};

export const NAME_KEY = 'mirthwick_name_v2';
export const LAST_WS_KEY = 'mirthwick_last_ws';

const WAN_KEYS: Record<keyof WanSettings, string> = {
  protoType: 'mw_wan_proto_type',
  webDomain: 'mw_wan_web_domain',
  serverAddr: 'mw_wan_server_addr',
  token: 'mw_wan_token',
  fixedRoomId: 'mw_wan_fixed_room',
};

/** Where a value is kept: the page's lasting storage unless told (the getter itself may throw). */
type StorageOf = () => Storage;
const lasting: StorageOf = () => localStorage;

export function readStorage(key: string, storage: StorageOf = lasting): string | null {
  try {
    return storage().getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(key: string, value: string, storage: StorageOf = lasting): void {
  try {
    storage().setItem(key, value);
  } catch {
    // storage unavailable: the value lasts until the page is reloaded
  }
}

/** The stored name, repaired ("酒友_12" -> "酒友12") or drawn afresh, cut to 8. */
export function repairName(stored: string | null, random: () => number = Math.random): string {
  let name = stored ?? '';
  if (/^酒友_\d+$/.test(name)) name = name.replace('_', '');
  if (!name) name = '酒友' + String(1 + Math.floor(random() * 99)).padStart(2, '0');
  return cutName(name);
}

/** The stored name as repaired, written back. */
export function loadStoredName(): string {
  const name = repairName(readStorage(NAME_KEY));
  writeStorage(NAME_KEY, name);
  return name;
}

/** Stores a name cut to 8 and gives it back as stored. */
export function storeName(name: string): string {
  const cut = cutName(name);
  writeStorage(NAME_KEY, cut);
  return cut;
}

export function loadWanSettings(): void {
  for (const field of Object.keys(WAN_KEYS) as Array<keyof WanSettings>) {
    const v = readStorage(WAN_KEYS[field]);
    if (v) wanSettings[field] = v;
  }
}

export function saveWanSettings(): void {
  for (const field of Object.keys(WAN_KEYS) as Array<keyof WanSettings>) writeStorage(WAN_KEYS[field], wanSettings[field]);
}
