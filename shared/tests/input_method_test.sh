#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Runs the input-method test program ($1) with fcitx5 and Mozc under Xvfb.
#
# mozc_server ends at once when it runs as root, and fcitx5 then waits for it for ever: started by
# root, the X server, the D-Bus session, fcitx5 and the program run as nobody, otherwise as the
# user who starts the test. Each run has its own HOME and XDG folders, with a fcitx5 profile of
# one group (keyboard-us, then mozc, Mozc the one Ctrl+Space turns on) and a ja_JP.UTF-8 locale
# of its own, and copies of this script and the program, which nobody cannot reach in a checkout
# of root's behind a folder of mode 0700; no process of it outlives it, nor the X server's lock
# file and socket.
set -euo pipefail

if [ "${1:-}" = "--server" ]; then
  # An X server of the run's own, on a display it chose free, ended before the process namespace
  # is: killed with the namespace, it would leave its lock file and socket in /tmp, and that
  # display would stay taken for every later program.
  : >"$XDG_RUNTIME_DIR/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$XDG_RUNTIME_DIR/display" \
    >"$HOME/xvfb.log" 2>&1 &
  server=$!
  display=
  for _ in $(seq 100); do
    read -r display <"$XDG_RUNTIME_DIR/display" || true
    if [ -n "$display" ] || ! kill -0 "$server" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  status=0
  if [ -n "$display" ]; then
    DISPLAY=":$display" dbus-run-session -- bash "$0" --inside "$2" || status=$?
  else
    echo "Xvfb did not start:"
    cat "$HOME/xvfb.log"
    status=1
  fi
  kill "$server" 2>/dev/null || true
  wait "$server" || true
  exit "$status"
fi

if [ "${1:-}" = "--inside" ]; then
  # In the D-Bus session, as the user the test runs as.
  fcitx5 >"$HOME/fcitx5.log" 2>&1 &
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q true && break
    sleep 0.1
  done
  status=0
  "$2" -o -,txt || status=$?
  [ "$status" -eq 0 ] || { echo "fcitx5's log:"; cat "$HOME/fcitx5.log"; }
  exit "$status"
fi

program=$1
missing=()
for package in fcitx5 fcitx5-mozc fcitx5-frontend-qt6 xdotool xvfb dbus-daemon locales; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "input method test skipped: ${missing[*]} not installed (scripts/deps.sh installs them)"
  exit 77
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
mkdir "$WORK/bin"
cp "$0" "$WORK/bin/input_method_test.sh"
cp "$program" "$WORK/bin/"
program=$WORK/bin/$(basename "$program")
mkdir -p "$WORK/locale"
localedef -i ja_JP -f UTF-8 "$WORK/locale/ja_JP.UTF-8"
mkdir -p "$WORK/home/.config/fcitx5" "$WORK/home/.local/share" "$WORK/home/.cache" "$WORK/run"
cat >"$WORK/home/.config/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
PROFILE
chmod 700 "$WORK/run"

# Everything started runs in a process namespace of its own, which ends with the test: mozc_server
# would outlive it otherwise. It needs its own /proc too, where Mozc's client looks the server up.
# The namespace's first process, which ignores the signals it has no handler for and inherits
# every orphan, is a shell that only waits.
namespace=(unshare --pid --fork --kill-child --mount-proc)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$WORK/home" "$WORK/run"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
elif unshare --user --map-current-user --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  namespace=(unshare --user --map-current-user --pid --fork --kill-child --mount-proc)
else
  namespace=()
fi
isolated=("${namespace[@]}")
[ ${#namespace[@]} -eq 0 ] || isolated+=(bash -c '"$@"; status=$?; exit "$status"' namespace)
isolated+=("${as_user[@]}")

# The sanitizers' options of a sanitized build pass; nothing else of the caller's environment.
"${isolated[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
  XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/run" \
  LOCPATH="$WORK/locale" LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 \
  QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx \
  bash "$WORK/bin/input_method_test.sh" --server "$program"
