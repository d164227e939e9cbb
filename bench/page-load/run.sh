#!/bin/sh
# Page-load benchmark, one command (needs a build, web/node_modules and
# scripts/install-bench-deps.sh):  bench/page-load/run.sh [--runs N]
# Runs inside a private network namespace: our server binds 9526.
set -eu
cd "$(dirname "$0")/../.."
exec ./scripts/netns-run sh bench/page-load/bench.sh "$@"
