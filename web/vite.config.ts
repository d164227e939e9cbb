import { defineConfig } from 'vite';

// The native side and the pages' own references rely on fixed file names, so
// the bundler's content hashes are replaced by the names below.
const fixedNames: Record<string, string> = {
  index: 'assets/index-CjS20kma.js',
};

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
        chunkFileNames: 'assets/[name].js',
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
