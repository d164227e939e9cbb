// Player ids and names as they travel in JOIN messages.

export const NAME_MAX_UNITS = 8;
const PLAYER_ID_PATTERN = /^p_[0-9a-z]{6}$/;

/** "p_" and six base-36 digits of a uniform draw; drawn once per browser tab. */
export function makePlayerId(random: () => number = Math.random): string {
  let digits = '';
  for (let i = 0; i < 6; i++) digits += Math.floor(random() * 36).toString(36);
  return 'p_' + digits;
}

export function isPlayerId(value: unknown): value is string {
  return typeof value === 'string' && PLAYER_ID_PATTERN.test(value);
}

/** Four base-36 characters, as used in MQTT client ids and item ids. */
export function randomBase36(count: number, random: () => number = Math.random): string {
  let out = '';
  for (let i = 0; i < count; i++) out += Math.floor(random() * 36).toString(36);
  return out;
}

/**
 * Cuts a text to at most `max` UTF-16 units; a surrogate pair that would be
 * split at the edge is left out whole.
 */
export function cutUnits(text: string, max: number): string {
  if (text.length <= max) return text;
  let end = max;
  const last = text.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return text.slice(0, end);
}

export function cutName(name: string): string {
  return cutUnits(name, NAME_MAX_UNITS);
}
