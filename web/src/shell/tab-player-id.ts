// The page's player id lasts as long as its browser tab: a reloaded page joins
// again as the same player, while a new tab, browser or phone is a new one.
import { isPlayerId, makePlayerId } from '../room/player-id';

export const PLAYER_ID_KEY = 'mirthwick_player_id';

/** The tab's stored id when it has the id's form, else a fresh one, stored for the next load. */
export function loadTabPlayerId(random: () => number = Math.random): string {
  let stored: string | null = null;
  try {
    stored = sessionStorage.getItem(PLAYER_ID_KEY);
  } catch {
    // storage unavailable: the id lasts until the page is reloaded
  }
  if (isPlayerId(stored)) return stored;
  const id = makePlayerId(random);
  try {
    sessionStorage.setItem(PLAYER_ID_KEY, id);
  } catch {
    // as above
  }
  return id;
}
