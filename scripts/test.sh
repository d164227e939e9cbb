#!/bin/sh
# Installs what is missing, builds, and runs every test: native (CTest), web
# units (Vitest) and browser end-to-end tests (Playwright + Chromium), then
# runs the static-serving benchmarks for a moment as a smoke test.
# Everything that binds room ports, sends beacons or scans runs inside a
# private network namespace (scripts/netns-run).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
echo "== native tests"
(cd build && ctest --output-on-failure -j"$(nproc)")
echo "== web unit tests"
(cd web && npm test --silent)
echo "== end-to-end tests"
./scripts/netns-run sh -c 'cd web && npm run e2e --silent'
./scripts/bench-smoke.sh
echo "== all tests passed"
