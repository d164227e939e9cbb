#!/bin/sh
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for
# SECONDS (default 20) from its seed corpus in tests/fuzz/corpus/. Inputs
# that the run finds go to a temporary folder, not into the tree; a crash
# stops the script with the input written to build-fuzz/.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-20}"
cmake -S . -B build-fuzz -DMIRTHWICK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j6
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for seeds in tests/fuzz/corpus/*/; do
  target="$(basename "$seeds")"
  mkdir -p "$work/$target"
  echo "== fuzz $target (${seconds} s)"
  if ! build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -artifact_prefix="build-fuzz/$target-" \
    "$work/$target" "$seeds" >"$work/$target.log" 2>&1; then
    cat "$work/$target.log"
    exit 1
  fi
  tail -n 1 "$work/$target.log"
done
