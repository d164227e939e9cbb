// Copying confirms with a toast only when a copy worked.
import { afterEach, describe, expect, test, vi } from 'vitest';
import { copyToClipboard } from '../../../web/src/screens/clipboard';

class FakeElement {
  id = '';
  className = '';
  textContent = '';
  value = '';
  style: Record<string, string> = {};
  private classes = new Set<string>();
  classList = {
    add: (c: string) => this.classes.add(c),
    remove: (c: string) => this.classes.delete(c),
    toggle: (c: string, on: boolean) => (on ? this.classes.add(c) : this.classes.delete(c)),
    contains: (c: string) => this.classes.has(c),
  };
  setAttribute() {}
  select() {}
  remove() {
    fakeDocument.children = fakeDocument.children.filter((e) => e !== this);
  }
}

const fakeDocument = {
  children: [] as FakeElement[],
  execCommand: vi.fn(() => true),
  createElement: () => new FakeElement(),
  getElementById: (id: string) => fakeDocument.children.find((e) => e.id === id) ?? null,
  body: { appendChild: (e: FakeElement) => fakeDocument.children.push(e) },
};

afterEach(() => {
  vi.unstubAllGlobals();
  fakeDocument.children = [];
});

type Clipboard = 'works' | 'refuses' | 'missing';
type Fallback = 'works' | 'refuses' | 'throws';

describe('copyToClipboard', () => {
  test.each<[Clipboard, Fallback, string, boolean, boolean]>([
    ['works', 'refuses', '🍻 已复制，去发给好友吧', false, false],
    ['refuses', 'works', '🍻 已复制，去发给好友吧', false, true],
    ['missing', 'works', '🍻 已复制，去发给好友吧', false, true],
    ['refuses', 'refuses', '⚠️ 复制失败，请长按链接手动复制', true, true],
    ['missing', 'throws', '⚠️ 复制失败，请长按链接手动复制', true, true],
  ])('clipboard %s, copy command %s: "%s"', async (clipboard, fallback, toast, isError, usedFallback) => {
    const writeText = vi.fn(async () => {
      if (clipboard === 'refuses') throw new Error('NotAllowedError');
    });
    vi.stubGlobal('navigator', clipboard === 'missing' ? {} : { clipboard: { writeText } });
    fakeDocument.execCommand = vi.fn(() => {
      if (fallback === 'throws') throw new Error('no');
      return fallback === 'works';
    });
    vi.stubGlobal('document', fakeDocument);
    await copyToClipboard('https://d.example/?room=1234');
    const banner = fakeDocument.getElementById('mwToastBanner')!;
    expect(banner.textContent).toBe(toast);
    expect(banner.classList.contains('is-error')).toBe(isError);
    expect(fakeDocument.execCommand).toHaveBeenCalledTimes(usedFallback ? 1 : 0);
    // the hidden text area is gone again
    expect(fakeDocument.children.filter((e) => e !== banner)).toEqual([]);
  });

  test('an empty text copies nothing and shows nothing', async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    vi.stubGlobal('document', fakeDocument);
    await copyToClipboard('');
    expect(writeText).not.toHaveBeenCalled();
    expect(fakeDocument.children).toEqual([]);
  });
});
