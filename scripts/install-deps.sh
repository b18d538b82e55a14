#!/usr/bin/env bash
# Installs the Debian packages the build, the data compiler and the tests need.
# Idempotent and quiet: does nothing when every package is already present.
set -euo pipefail

packages=(
  g++ clang cmake ninja-build pkg-config make python3 python3-gi
  zlib1g-dev libsimpleini-dev libstemmer-dev libpugixml-dev libzip-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libarchive-dev libsodium-dev
  libsqlite3-dev xz-utils
  qt6-base-dev dbus dbus-x11 libglib2.0-bin
  fontconfig fonts-dejavu-core fonts-liberation2 poppler-utils
  xvfb xauth xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]} (run as root to install)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: installed ${missing[*]}"
