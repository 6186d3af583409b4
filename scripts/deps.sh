#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Installs the Debian packages that building, running and testing need; does nothing when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-qpa-plugins qt6-serialport-dev
  fonts-ipafont-gothic fonts-noto-cjk
  xvfb xauth x11-utils desktop-file-utils
  dpkg-dev lintian appstream
  clang libclang-rt-14-dev
  libgtest-dev
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 xdotool dbus-daemon locales
  librecad-data openscad-testing-data python3-ezdxf
  linuxcnc-uspace
  acl attr
  socat
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another apt run, such as the system's updater after boot, holds apt's locks for a while: wait
# for it. apt-get waits for the lock of the packages when told to, but update (apt 2.6) not for
# that of its lists, so that is tried again, for as long, on that failure alone.
for attempt in $(seq 120); do
  if output=$($sudo env LC_ALL=C apt-get -o DPkg::Lock::Timeout=600 update -qq 2>&1); then
    break
  fi
  if [[ $output != *"Could not get lock"* ]] || [ "$attempt" -eq 120 ]; then
    echo "$output" >&2
    exit 1
  fi
  sleep 5
done
$sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" \
  >/dev/null
