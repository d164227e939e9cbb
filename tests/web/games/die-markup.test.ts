import { describe, expect, test } from 'vitest';
import { renderDie, renderMiniDie, renderPips, splitRows } from '../../../web/src/games/dice/die-markup';

const classesOf = (markup: string, tag: string): string[] =>
  [...markup.matchAll(new RegExp(`class="(${tag}[^"]*)"`, 'g'))].map((m) => m[1]);

describe('renderPips', () => {
  test.each([
    [1, ['pos-5'], 'pip-red'],
    [2, ['pos-3', 'pos-7'], 'pip-blue'],
    [3, ['pos-3', 'pos-5', 'pos-7'], 'pip-blue'],
    [4, ['pos-1', 'pos-3', 'pos-7', 'pos-9'], 'pip-red'],
    [5, ['pos-1', 'pos-3', 'pos-5', 'pos-7', 'pos-9'], 'pip-blue'],
    [6, ['pos-1', 'pos-3', 'pos-4', 'pos-6', 'pos-7', 'pos-9'], 'pip-blue'],
  ])('face %i', (face, positions, colour) => {
    expect(classesOf(renderPips(face), 'pip')).toEqual(positions.map((p) => `pip ${p} ${colour}`));
  });

  test.each([[0], [7], [2.5], ['3']])('%j has no pips', (face) => {
    expect(renderPips(face)).toBe('');
  });
});

describe('renderDie', () => {
  test('a shown die turns its face to the front and carries every face with its pips', () => {
    const markup = renderDie(4, { sizeClass: 'die-md', idx: 7 });
    expect(markup).toContain('class="cube-scene die-md"');
    expect(markup).toContain('class="cube-3d show-4" style="--roll-delay: 0.18s"');
    expect(classesOf(markup, 'cube-face')).toEqual([
      'cube-face c-front face-1',
      'cube-face c-back face-6',
      'cube-face c-right face-2',
      'cube-face c-left face-5',
      'cube-face c-top face-3',
      'cube-face c-bottom face-4',
    ]);
  });

  test.each([
    [0, 'roll-a', '0.00'],
    [1, 'roll-b', '0.09'],
    [2, 'roll-c', '0.18'],
    [4, 'roll-b', '0.36'],
    [5, 'roll-c', '0.00'],
  ])('rolling die %i spins with %s after %ss', (idx, cls, delay) => {
    expect(renderDie(3, { isRolling: true, idx })).toContain(`class="cube-3d is-rolling ${cls}" style="--roll-delay: ${delay}s"`);
  });

  test.each([
    ['locked', 'mask-lock-face', '🔒'],
    ['covered', 'mask-cup-face', '?'],
  ] as const)('a %s die shows no face', (hiddenMode, mask, icon) => {
    const markup = renderDie(6, { hiddenMode });
    expect(markup).toContain('class="cube-3d show-1"');
    expect(markup.match(new RegExp(mask, 'g'))).toHaveLength(6);
    expect(markup).toContain(`<span class="die-mask-icon">${icon}</span>`);
    expect(markup).not.toMatch(/pip|face-\d/);
  });

  test('a face outside 1..6 is drawn as 1, at the default size', () => {
    expect(renderDie(9)).toContain('class="cube-scene die-lg"><div class="cube-3d show-1"');
  });

  test('the mini die is flat', () => {
    expect(renderMiniDie(2)).toBe('<div class="mini-die face-2"><span class="pip pos-3 pip-blue"></span><span class="pip pos-7 pip-blue"></span></div>');
  });
});

describe('splitRows', () => {
  test.each([
    [0, 0, 0],
    [1, 1, 0],
    [2, 2, 0],
    [3, 1, 2],
    [5, 2, 3],
    [7, 3, 4],
    [10, 5, 5],
  ])('%i dice: %i on top, %i below', (n, top, bottom) => {
    const rows = splitRows(Array.from({ length: n }, (_, i) => i));
    expect([rows.top.length, rows.bottom.length]).toEqual([top, bottom]);
    expect([...rows.top, ...rows.bottom]).toEqual(Array.from({ length: n }, (_, i) => i));
  });
});
