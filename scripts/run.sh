#!/usr/bin/env bash
# Sets up, builds and starts the accounting program on the program folder build/program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build_dir=${QV_BUILD_DIR:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available. Run it under a virtual display instead:"
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $build_dir/program/QvAcct"
  exit 1
fi
exec "$here/$build_dir/program/QvAcct"
