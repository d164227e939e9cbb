# Starts our LAN web server (a mirthwick-harness room on 9526) and nginx with
# brotli_static on the same embedded files (127.0.0.1:$nginx_port), both on
# the cores in $serve. Sourced by the static serving and page-load benchmarks
# (inside netns-run); sets dir, nginx_port, script (the largest script's
# path), serve and load (taskset prefixes), and cleans up on exit.
build=./build
harness=${MIRTHWICK_HARNESS:-$build/mirthwick-harness}  # another build's, to compare two
dir=$(mktemp -d)
harness_pid=""
nginx_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -n "$harness_pid" ] && kill "$harness_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# Servers on one set of cores, the load on the others, when the machine has room.
cores=$(nproc)
serve=""
load=""
workers=8
if [ "$cores" -ge 12 ]; then
  serve="taskset -c 0-7"
  load="taskset -c 8-$((cores - 1))"
else
  workers=$(( cores / 2 > 0 ? cores / 2 : 1 ))
fi

"$build/export_assets" "$dir/www" >"$dir/files"
script=$(awk '$1 ~ /\.js$/ && $2 > max { max = $2; key = $1 } END { print key }' "$dir/files")

nginx_port=8526
sed -e "s#@DIR@#$dir#g" -e "s#@PORT@#$nginx_port#g" -e "s#@WORKERS@#$workers#g" \
  bench/http/nginx.conf.in >"$dir/nginx.conf"
$serve nginx -c "$dir/nginx.conf" &
nginx_pid=$!

mkfifo "$dir/harness-in"
$serve "$harness" <"$dir/harness-in" >"$dir/harness-out" &
harness_pid=$!
exec 3>"$dir/harness-in"
echo '{"id":1,"cmd":"start_host_room","args":{"roomId":"1234","hostName":"bench"}}' >&3

# Both ports listening (state 0A in /proc/net/tcp).
listening() { awk -v p="$1" 'toupper($2) ~ ":"p"$" && $4 == "0A" { found = 1 } END { exit !found }' /proc/net/tcp; }
tries=0
until listening "$(printf %04X 9526)" && listening "$(printf %04X "$nginx_port")"; do
  tries=$((tries + 1))
  [ "$tries" -lt 100 ] || { echo "servers did not start" >&2; cat "$dir/nginx-error.log" >&2 2>/dev/null; exit 1; }
  sleep 0.1
done
