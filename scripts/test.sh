#!/usr/bin/env bash
# Sets up, builds and runs every test; then every test once more under a locale that writes
# decimals with a comma, which changes nothing the programs read, store, show or print.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
build_dir=${QV_BUILD_DIR:-build}
cd "$here/$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"

comma=de_DE.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  # Made from the system's locale sources into the build folder, where the tests make theirs.
  if [ ! -f "locales/$comma/LC_NUMERIC" ]; then
    work="locales/.making-$comma-$$"
    mkdir -p locales
    localedef -i de_DE -f UTF-8 "$work" || true
    if [ -f "$work/LC_NUMERIC" ] && [ ! -e "locales/$comma" ]; then mv "$work" "locales/$comma"; fi
    rm -rf "$work"
  fi
  export LOCPATH="$PWD/locales"
fi
if [ "$(LC_ALL=$comma locale decimal_point 2>/dev/null)" != "," ]; then
  echo "The locale $comma cannot be had: localedef makes it from Debian's locales package." >&2
  exit 1
fi
echo "Every test again under $comma (a decimal comma):"
LANG=$comma LC_ALL=$comma QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
