#!/bin/sh
# Installs what is missing, builds, and runs every test: native (CTest), web
# units (Vitest), browser end-to-end tests (Playwright + Chromium), each fuzz
# target for 20 s (clang + libFuzzer) and the abuse suite (tests/abuse), then
# runs the benchmarks for a moment as a smoke test.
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
echo "== fuzz targets"
./scripts/fuzz.sh 20
echo "== abuse suite"
./scripts/netns-run ./build/abuse_tests
echo "== benchmark smoke run"
bench/relay/run.sh --seconds 0.5 --clients 2 --size 1024
./scripts/bench-smoke.sh
echo "== all tests passed"
