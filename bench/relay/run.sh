#!/bin/sh
# Runs the relay benchmark inside a private network namespace (the relay
# binds 9527). Needs a build (scripts/build.sh) and web/node_modules.
set -eu
cd "$(dirname "$0")/../.."
exec ./scripts/netns-run ./build/relay_bench ./build/mirthwick-harness bench/relay/node_relay.mjs "$@"
