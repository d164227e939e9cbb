#!/bin/sh
# Installs what building, running and testing Mirthwick needs (Debian, root).
# Only packages that are missing are installed. python3 runs the tests' FRP
# stand-ins.
set -eu
need=""
for p in build-essential cmake pkg-config git \
         libboost1.81-dev libboost-json1.81-dev libbrotli-dev libgtest-dev \
         libgtk-3-dev libwebkit2gtk-4.1-dev \
         fonts-wqy-microhei fonts-noto-color-emoji \
         clang libclang-rt-14-dev \
         nodejs chromium mosquitto xvfb xauth iproute2 util-linux \
         python3; do
  dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
if [ -n "$need" ]; then
  echo "installing:$need"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $need
fi
