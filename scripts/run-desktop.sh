#!/bin/sh
# Installs what is missing, builds, and opens the Mirthwick desktop window.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Mirthwick is built (build/mirthwick), but no display was found: set DISPLAY (X11) or WAYLAND_DISPLAY to open the window." >&2
  exit 1
fi
exec ./scripts/with-session-bus ./build/mirthwick
