// The page's player id lasts as long as its browser tab: a reloaded page joins
// again as the same player, while a new tab, browser or phone is a new one.
import { isPlayerId, makePlayerId } from '../room/player-id';
import { readStorage, writeStorage } from './stored-settings';

export const PLAYER_ID_KEY = 'mirthwick_player_id';

const tabStorage = () => sessionStorage;

/** The tab's stored id when it has the id's form, else a fresh one, stored for the next load. */
export function loadTabPlayerId(random: () => number = Math.random): string {
  const stored = readStorage(PLAYER_ID_KEY, tabStorage);
  if (isPlayerId(stored)) return stored;
  const id = makePlayerId(random);
  writeStorage(PLAYER_ID_KEY, id, tabStorage);
  return id;
}
