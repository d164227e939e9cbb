#!/bin/sh
# Builds nothing: runs each static-serving benchmark for a moment against the
# build in build/, to prove that they still run (no timing is asserted).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-bench-deps.sh
echo "== bench smoke: static serving"
bench/http/run.sh --seconds 1
echo "== bench smoke: page load"
bench/page-load/run.sh --runs 1
