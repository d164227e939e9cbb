#!/bin/sh
# The body of bench/http/run.sh, run inside netns-run: wrk against our LAN web
# server (a mirthwick-harness room on 9526) and against nginx with
# brotli_static on the same files, for "/" and the largest script, at 1, 16
# and 128 connections, one request per connection, the way a browser asks
# (Accept-Encoding with br). Prints one table with our/nginx ratios.
set -eu
seconds=5
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    *) echo "usage: bench/http/run.sh [--seconds S]" >&2; exit 2 ;;
  esac
done
for tool in wrk nginx; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-bench-deps.sh" >&2; exit 1; }
done

. bench/http/servers.sh

# One wrk run: prints "req/s p50_ms p99_ms errors bytes_per_request".
measure() { # port path connections
  threads=$(( $3 < 6 ? $3 : 6 ))
  $load wrk -t"$threads" -c"$3" -d"${seconds}s" --latency -s bench/http/report.lua \
    -H "Accept-Encoding: gzip, deflate, br" -H "Connection: close" "http://127.0.0.1:$1$2" |
    awk '$1 == "RESULT" { printf "%.0f %.3f %.3f %d %.0f\n", $2 / $3, $4 / 1000, $5 / 1000, $6, ($2 ? $7 / $2 : 0) }'
}

printf '%-30s %5s | %10s %7s %7s %7s | %10s %7s %7s %7s | %6s %6s\n' \
  path conns "ours req/s" "p50 ms" "p99 ms" "B/req" "nginx r/s" "p50 ms" "p99 ms" "B/req" "rate" "p99"
errors=0
empty=0
for path in / "$script"; do
  for conns in 1 16 128; do
    set -- $(measure 9526 "$path" "$conns") $(measure "$nginx_port" "$path" "$conns")
    errors=$((errors + $4 + $9))
    [ "$1" -gt 0 ] && [ "$6" -gt 0 ] || empty=1
    printf '%-30s %5d | %10d %7.2f %7.2f %7d | %10d %7.2f %7.2f %7d | %5.2fx %5.2fx\n' \
      "$path" "$conns" "$1" "$2" "$3" "$5" "$6" "$7" "$8" "${10}" \
      "$(echo "$1 $6" | awk '{ print $2 ? $1 / $2 : 0 }')" "$(echo "$3 $8" | awk '{ print $1 ? $2 / $1 : 0 }')"
  done
done
echo "rate: our req/s over nginx's; p99: nginx's p99 over ours (above 1 is better for us); B/req: bytes per answer, headers included; socket errors: $errors"
[ "$empty" = 0 ] || { echo "a server answered no request in a run" >&2; exit 1; }
