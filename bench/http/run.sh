#!/bin/sh
# Static serving benchmark, one command (needs a build and
# scripts/install-bench-deps.sh):  bench/http/run.sh [--seconds S]
# Runs inside a private network namespace: our server binds 9526.
set -eu
cd "$(dirname "$0")/../.."
exec ./scripts/netns-run sh bench/http/bench.sh "$@"
