import { defineConfig } from 'vite';

// The native side and the pages' own references rely on fixed file names, so
// the bundler's content hashes are replaced by the names below.
const fixedNames: Record<string, string> = {
  index: 'assets/index-CjS20kma.js',
};

// The two plugin modules that the bundle imports on demand in the desktop window.
const fixedChunks: Array<[string, string]> = [
  ['/src/shell/plugin-dialog.ts', 'assets/dist-js-BfC6hJKC.js'],
  ['/src/shell/plugin-fs.ts', 'assets/dist-js-BVWw0e6u.js'],
];

function chunkName(chunk: { facadeModuleId: string | null }): string {
  const id = (chunk.facadeModuleId ?? '').replace(/\\/g, '/');
  return fixedChunks.find(([suffix]) => id.endsWith(suffix))?.[1] ?? 'assets/[name].js';
}

export default defineConfig({
  base: './',
  build: {
    outDir: '../dist-renderer',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: (chunk) => fixedNames[chunk.name] ?? 'assets/[name].js',
        chunkFileNames: chunkName,
        assetFileNames: (asset) =>
          (asset.names ?? []).some((n) => n.endsWith('.css')) ? 'assets/index-5uYGlYbS.css' : 'assets/[name][extname]',
      },
    },
  },
  test: {
    include: ['../tests/web/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
  },
});
