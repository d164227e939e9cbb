#!/bin/sh
# Installs what the benchmarks compare against (Debian, root): wrk, and nginx
# with its brotli_static module. Only missing packages are installed, and the
# packages' own nginx service is kept from starting (the benchmarks start
# their own nginx inside a private network namespace).
set -eu
need=""
for p in wrk nginx libnginx-mod-http-brotli-static; do
  dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
[ -z "$need" ] && exit 0
echo "installing:$need"
export DEBIAN_FRONTEND=noninteractive
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' >"$policy"
  chmod +x "$policy"
  made_policy=1
fi
status=0
apt-get update -q && apt-get install -y -q --no-install-recommends $need || status=$?
[ -n "$made_policy" ] && rm -f "$policy"
# A service started anyway (no policy honoured) is stopped again.
if command -v nginx >/dev/null 2>&1 && [ -f /run/nginx.pid ]; then
  kill "$(cat /run/nginx.pid)" 2>/dev/null || true
fi
exit $status
