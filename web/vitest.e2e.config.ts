import { defineConfig } from 'vitest/config';

// Browser tests: real Chromium, real sockets; one file at a time because the
// LAN tests share the namespace's fixed room ports.
export default defineConfig({
  test: {
    include: ['../tests/e2e/**/*.test.ts'],
    environment: 'node',
    passWithNoTests: true,
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
