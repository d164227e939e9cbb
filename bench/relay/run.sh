#!/bin/sh
# Runs the relay benchmark inside a private network namespace (the relay
# binds 9527). Needs a build (scripts/build.sh) and web/node_modules.
#
# The clients connect from four addresses added to the namespace's wlan0, as
# the devices of a room would: the relay lets in at most 64 connections from
# one address, and 4 x 64 is its cap of 256 on the port.
set -eu
cd "$(dirname "$0")/../.."
from=10.231.0.101,10.231.0.102,10.231.0.103,10.231.0.104
# The addresses go on the namespace's own wlan0 (netns-run's veth, which has
# 10.231.0.2), never on the host's.
exec ./scripts/netns-run sh -c '
  set -eu
  from=$1
  shift
  for a in $(echo "$from" | tr , " "); do ip addr add "$a/24" dev wlan0; done
  exec ./build/relay_bench ./build/mirthwick-harness bench/relay/node_relay.mjs --from "$from" "$@"
' relay-bench "$from" "$@"
