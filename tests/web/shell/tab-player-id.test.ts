// The page's player id lasts for its browser tab: the same across reloads, new
// in a new tab, drawn afresh when what the tab holds is not an id.
import { expect, test, vi } from 'vitest';
import { isPlayerId } from '../../../web/src/room/player-id';
import { PLAYER_ID_KEY, loadTabPlayerId } from '../../../web/src/shell/tab-player-id';
import { useMemoryStorage } from './memory-storage';

const tab = useMemoryStorage('sessionStorage');

test('a reloaded page keeps its id; a new tab draws another', () => {
  const first = loadTabPlayerId(() => 0.5);
  expect(isPlayerId(first)).toBe(true);
  expect(tab.get(PLAYER_ID_KEY)).toBe(first);
  // A reload reads the same tab's storage.
  expect(loadTabPlayerId(() => 0.1)).toBe(first);
  tab.clear();
  expect(loadTabPlayerId(() => 0.1)).toBe('p_333333');
});

test.each([
  ['empty', ''],
  ['without prefix', 'abc123'],
  ['too short', 'p_abc12'],
  ['too long', 'p_abc1234'],
  ['capitals', 'p_ABC123'],
  ['markup', 'p_<b>1</b>'],
  ['padded', ' p_abc123'],
])('a stored id that is %s is drawn afresh and stored', (_case, stored) => {
  tab.set(PLAYER_ID_KEY, stored);
  expect(loadTabPlayerId(() => 0)).toBe('p_000000');
  expect(tab.get(PLAYER_ID_KEY)).toBe('p_000000');
});

test('a browser whose session storage throws still gets an id, new at each load', () => {
  const refuse = () => {
    throw new DOMException('denied', 'SecurityError');
  };
  vi.stubGlobal('sessionStorage', { getItem: refuse, setItem: refuse });
  expect(loadTabPlayerId(() => 0)).toBe('p_000000');
  expect(loadTabPlayerId(() => 0.99999)).toBe('p_zzzzzz');
});
