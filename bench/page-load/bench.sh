#!/bin/sh
# The body of bench/page-load/run.sh, run inside netns-run: the guest's page
# loaded by a throttled Chromium from our LAN web server and from nginx with
# brotli_static serving the same files.
set -eu
runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: bench/page-load/run.sh [--runs N]" >&2; exit 2 ;;
  esac
done
command -v nginx >/dev/null || { echo "missing nginx: run scripts/install-bench-deps.sh" >&2; exit 1; }

. bench/http/servers.sh

query="?ws=ws://127.0.0.1:9527"
$load node bench/page-load/page_load.mjs --runs "$runs" \
  "ours=http://127.0.0.1:9526/$query" "nginx=http://127.0.0.1:$nginx_port/$query"
