#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

packages=(cmake g++ ninja-build ccache lld pkg-config qt6-base-dev libsqlite3-dev libzip-dev
          zlib1g-dev libicu-dev
          libgtest-dev libgmock-dev libbenchmark-dev poppler-utils unzip fonts-liberation xvfb xauth
          cups printer-driver-cups-pdf libisal-dev pigz locales)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo_cmd=""
if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
updated=""
apt_update() {
  if [ -z "$updated" ]; then
    $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    updated=1
  fi
}

# A desktop calculator for the Calculator buttons: any of those the program starts will do;
# when none is there, the first of these packages that Debian offers is installed.
calculators=(gnome-calculator kcalc galculator mate-calc xcalc)
calculator_packages=(galculator x11-apps)
have_calculator=""
for c in "${calculators[@]}"; do
  if command -v "$c" >/dev/null 2>&1; then have_calculator=$c; break; fi
done
if [ -z "$have_calculator" ]; then
  apt_update
  for p in "${calculator_packages[@]}"; do
    candidate=$(apt-cache policy "$p" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
    if [ -n "$candidate" ] && [ "$candidate" != "(none)" ]; then
      missing+=("$p")
      have_calculator=$p
      break
    fi
  done
  if [ -z "$have_calculator" ]; then
    echo "No calculator package was found (looked for: ${calculator_packages[*]})."
    echo "The Calculator buttons will say so until one of these is installed: ${calculators[*]}."
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_update
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${QV_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" --parallel "$(nproc)"
