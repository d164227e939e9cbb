import { describe, expect, test } from 'vitest';
import { cutName, isPlayerId, makePlayerId } from '../../../web/src/room/player-id';
import { repairName } from '../../../web/src/shell/stored-settings';

describe('player ids', () => {
  test.each([
    ['all zero draws', () => 0, 'p_000000'],
    ['top draws', () => 0.99999, 'p_zzzzzz'],
  ])('%s', (_case, random, id) => {
    expect(makePlayerId(random)).toBe(id);
  });

  test('a drawn id always has the page form', () => {
    for (let i = 0; i < 50; i++) expect(isPlayerId(makePlayerId())).toBe(true);
  });
});

describe('names', () => {
  test.each([
    ['', ''],
    ['酒友12345678', '酒友123456'],
    ['🍺🍺🍺🍺🍺', '🍺🍺🍺🍺'],
    ['a🍺🍺🍺🍺', 'a🍺🍺🍺'],
  ])('cut %s', (name, cut) => {
    expect(cutName(name)).toBe(cut);
  });

  test.each<[string | null, string]>([
    ['酒友_5', '酒友5'],
    ['酒友_x', '酒友_x'],
    ['abcdefghijkl', 'abcdefgh'],
    [null, '酒友50'],
    ['', '酒友50'],
  ])('stored %s loads as %s', (stored, name) => {
    expect(repairName(stored, () => 0.5)).toBe(name);
  });

  test('a fresh name has two digits from 01', () => {
    expect(repairName(null, () => 0)).toBe('酒友01');
    expect(repairName(null, () => 0.9999)).toBe('酒友99');
  });
});
