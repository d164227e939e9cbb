// The web client's layers: each folder imports only the folders under it, and
// no file reaches itself again through its imports.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, test } from 'vitest';

const SRC = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../web/src');

/** Higher imports lower; folders of one height do not import each other. */
const HEIGHT: Record<string, number> = {
  app: 5,
  screens: 4,
  games: 3,
  session: 2,
  shell: 1,
  sound: 1,
  room: 0,
};

function sources(dir: string): string[] {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) return sources(p);
    return e.name.endsWith('.ts') ? [p] : [];
  });
}

function resolve(from: string, spec: string): string | null {
  if (!spec.startsWith('.')) return null;
  const base = path.resolve(path.dirname(from), spec);
  for (const candidate of [base + '.ts', path.join(base, 'index.ts')]) if (fs.existsSync(candidate)) return candidate;
  return null;
}

const IMPORT = /^(?:import|export)\s[^'"]*?from\s+'([^']+)'|^import\s+'([^']+)'/gm;

const files = sources(SRC);
const imports = new Map(
  files.map((f) => {
    const text = fs.readFileSync(f, 'utf8');
    const targets = [...text.matchAll(IMPORT)].map((m) => resolve(f, m[1] ?? m[2])).filter((t): t is string => t !== null);
    return [f, targets] as const;
  }),
);

const folderOf = (file: string) => path.relative(SRC, file).split(path.sep)[0];

describe('web client layers', () => {
  test('every source file lies in a known layer', () => {
    expect(files.map(folderOf).filter((f) => !(f in HEIGHT))).toEqual([]);
  });

  test('imports go only to lower layers or within a folder', () => {
    const upward: string[] = [];
    for (const [file, targets] of imports) {
      const from = folderOf(file);
      for (const target of targets) {
        const to = folderOf(target);
        if (to !== from && HEIGHT[to] >= HEIGHT[from]) upward.push(`${path.relative(SRC, file)} -> ${path.relative(SRC, target)}`);
      }
    }
    expect(upward).toEqual([]);
  });

  test('no import circle', () => {
    // Tarjan's strongly connected components over the file graph.
    let index = 0;
    const order = new Map<string, number>();
    const low = new Map<string, number>();
    const stack: string[] = [];
    const onStack = new Set<string>();
    const circles: string[][] = [];
    const visit = (v: string) => {
      order.set(v, index);
      low.set(v, index++);
      stack.push(v);
      onStack.add(v);
      for (const w of imports.get(v) ?? []) {
        if (!order.has(w)) {
          visit(w);
          low.set(v, Math.min(low.get(v)!, low.get(w)!));
        } else if (onStack.has(w)) low.set(v, Math.min(low.get(v)!, order.get(w)!));
      }
      if (low.get(v) !== order.get(v)) return;
      const part: string[] = [];
      let w: string;
      do {
        w = stack.pop()!;
        onStack.delete(w);
        part.push(path.relative(SRC, w));
      } while (w !== v);
      if (part.length > 1 || (imports.get(v) ?? []).includes(v)) circles.push(part);
    };
    for (const f of files) if (!order.has(f)) visit(f);
    expect(circles).toEqual([]);
  });
});
