#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Tavrel and Quonix developers
# Builds both programs for Windows on this Debian machine, tests their windows under wine and
# Xvfb, and leaves the installers in build-windows/.
#
# Debian has no Qt for mingw, so Qt is built once from Debian's own source package into a cache
# outside the clone, keyed by its version; later runs reuse it. QScintilla is built with the
# programs, from the copy in third_party/. The transfer to the machines needs no Qt module: it
# uses the system's communications API, tested under wine on a COM port mapped to a socat pair.
#
#   bash scripts/build-windows.sh              everything
#   bash scripts/build-windows.sh --prebuilt   only the tools and the Qt cache
#   bash scripts/build-windows.sh --installer-test   only the test of the installers made before
#   bash scripts/build-windows.sh --serial-test      only the transfer test of the programs built
#
# NC_WINDOWS_CACHE  where the cache lives (default /var/cache/nc-windows)
# NC_QT_JOBS        parallel jobs for the Qt build (default 10); NC_JOBS for the rest (default 6)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
cache_root=${NC_WINDOWS_CACHE:-/var/cache/nc-windows}
prefix=$cache_root/qt-$qt_version
work=$cache_root/work-qt-$qt_version
qt_jobs=${NC_QT_JOBS:-10}
jobs=${NC_JOBS:-6}
triple=x86_64-w64-mingw32
out=$root/build-windows

say() { printf '== %s\n' "$*" >&2; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_install() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing ${missing[*]}"
    as_root apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}" ||
        {
            as_root apt-get -o DPkg::Lock::Timeout=600 update
            as_root apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
        }
}

install_tools() {
    apt_install g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
        wine wine64 nsis xvfb xdotool imagemagick x11-utils locales cmake ninja-build \
        dpkg-dev perl python3 qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
        googletest fonts-ipafont-gothic fonts-noto-cjk socat
}

# The machine's own Debian entries, turned into source entries of the same archives, in a
# private apt state so that nothing of the system's apt configuration changes.
source_entries() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # deb822 files
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v codename="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && suites ~ ("(^| )" codename "( |$)")) {
                    print "Types: deb-src"; print "URIs: " uris; print "Suites: " suites
                    print "Components: " comps
                    if (signed != "") print "Signed-By: " signed
                    print ""
                }
                types = uris = suites = comps = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, ""); val = $0 }
            key == "Types" { types = val } key == "URIs" { uris = val }
            key == "Suites" { suites = val } key == "Components" { comps = val }
            key == "Signed-By" { signed = val }
            END { flush() }' "$f"
    done
}

source_lines() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v codename="$codename" '
            $1 == "deb" && index($0, " " codename) { sub(/^deb/, "deb-src"); print }' "$f"
    done
}

# fetch_sources <source package>: Debian's source of that package, once, into $work/src.
fetch_sources() {
    local package=$1 src=$work/src
    if ls -d "$src/$package"-[0-9]*/ >/dev/null 2>&1; then return 0; fi
    say "fetching the source package $package"
    local apt=$work/apt
    rm -rf "$apt" && mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$src"
    : >"$apt/empty.list"
    source_entries >"$apt/sources.list.d/nc-deb-src.sources"
    source_lines >"$apt/sources.list.d/nc-deb-src.list"
    local opts=(-o Dir::Etc::SourceList="$apt/empty.list"
        -o Dir::Etc::SourceParts="$apt/sources.list.d"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
        -o DPkg::Lock::Timeout=600)
    trap 'rm -rf "$work/apt"' EXIT
    local status=0
    apt-get "${opts[@]}" update && (cd "$src" && apt-get "${opts[@]}" source "$package") ||
        status=$?
    rm -rf "$apt"
    trap - EXIT
    return "$status"
}

# The compilers and search paths of the libraries built here, before the project's own toolchain
# file enters: it is not theirs.
write_qt_toolchain() {
    cat >"$work/mingw.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_CXX_COMPILER $triple-g++-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

build_qt() {
    [ -f "$prefix/.qt-done" ] && return 0
    say "building Qt $qt_version for Windows (about 4 minutes on 15 cores, 25 on 2)"
    local src
    src=$(ls -d "$work"/src/qt6-base-*/ | head -1)
    cmake -S "$src" -B "$work/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_opengl=ON -DFEATURE_opengl_desktop=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
        -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON
    cmake --build "$work/qt-build" --parallel "$qt_jobs"
    cmake --install "$work/qt-build"
    touch "$prefix/.qt-done"
    rm -rf "$work/qt-build" # 2 GB of objects; the sources stay for a rebuild
}

# GoogleTest for the generators' tests, from the sources Debian's googletest package installs.
build_gtest() {
    [ -f "$prefix/.gtest-done" ] && return 0
    say "building GoogleTest for Windows"
    cmake -S /usr/src/googletest -B "$work/gtest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$work/gtest-build" --parallel "$jobs"
    cmake --install "$work/gtest-build" >/dev/null
    touch "$prefix/.gtest-done"
    rm -rf "$work/gtest-build"
}

prebuilt() {
    install_tools
    as_root mkdir -p "$cache_root"
    as_root chown "$(id -u):$(id -g)" "$cache_root"
    mkdir -p "$work"
    write_qt_toolchain
    fetch_sources qt6-base
    build_qt
    build_gtest
    # Qt's Japanese translations are data, the same for every system: Debian's file of the same
    # Qt version, where the Windows Qt looks for it.
    mkdir -p "$prefix/translations"
    cp /usr/share/qt6/translations/qtbase_ja.qm "$prefix/translations/"
    windows_licences
}

# The licence texts of what Qt's libraries and the compiler's runtime hold, which the installers
# carry (cmake/NcWindowsInstaller.cmake): made on every run, so that a cache built before them
# gets them, and a changed compiler package its own.
windows_licences() {
    local src dll file runtime=()
    src=$(ls -d "$work"/src/qt6-base-*/ | head -1)
    for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
        file=$(readlink -f "$("$triple-g++-posix" -print-file-name="$dll")")
        runtime+=("$dll=/usr/share/doc/$(dpkg -S "$file" | cut -d: -f1)/copyright")
    done
    python3 "$root/scripts/windows-licences.py" "$src" "$prefix/third-party-licences.txt" \
        "${runtime[@]}"
}

# wine takes its code page from the locale: ja_JP.UTF-8 gives code page 932, as on a Japanese PC.
japanese_locale() {
    locale -a | grep -qix 'ja_JP.utf8' || as_root localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}

# A fresh wine prefix of its own, Japanese, without the Mono and Gecko installers it would offer.
# Its replacement font stands for ＭＳ Ｐゴシック, which Japanese Windows has and wine has not.
# Wine draws the windows' frames itself, as Windows does: the display has no window manager.
# One persistent wine server with wine's own services started first: started by a test, they
# would hold its output open and ctest would wait for them until the time-out. The caller ends
# the server (wineserver -k).
new_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
    wineserver -p
    LANG=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 </dev/null
    local key='HKCU\Software\Wine\Fonts\Replacements'
    for name in 'MS PGothic' 'ＭＳ Ｐゴシック'; do
        LANG=ja_JP.UTF-8 wine reg add "$key" /v "$name" /d IPAPGothic /f >/dev/null 2>&1
    done
    LANG=ja_JP.UTF-8 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

# One X server for every window under wine; wine passes DISPLAY to the programs. Xvfb picks a
# free display number itself: other builds on the machine start theirs at the same time.
start_xvfb() {
    local number=$out/xvfb-display
    rm -f "$number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    xvfb_pid=$!
    wait_for test -s "$number"
    export DISPLAY=:$(head -1 "$number")
    wait_for xdpyinfo
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
}

build_programs() {
    say "building Tavrel and Quonix for Windows"
    cmake -S "$root" -B "$out/programs" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build "$out/programs" --parallel "$jobs"
}

# The tests of the Windows build under wine. The test programs draw on the one display, so they
# take turns (cmake/NcWindows.cmake); the generators' and file cores' tests run beside them.
run_window_tests() {
    say "the tests under wine"
    new_wine_prefix "$out/wine-tests"
    local status=0
    LANG=ja_JP.UTF-8 ctest --test-dir "$out/programs" --output-on-failure --parallel "$jobs" \
        --timeout 600 || status=$?
    wineserver -k || true
    return "$status"
}

installers() {
    say "the installers"
    cmake --build "$out/programs" --target installers
    mv -f "$out/programs"/Tavrel-*-win64.exe "$out/programs"/Quonix-*-win64.exe "$out/"
    ls -l "$out"/*-win64.exe
}

# Tavrel's design: its client area and the centres of the controls the operator uses, in twips:
# the position box, the first tool's speed, depth and feed, "NC文", "連結" and "保存".
client_twips=(11880 8055)
text6=(1987 1927) text14=(3127 4515) text13=(5407 4515) text5=(6487 4507)
command6=(5407 1507) command3=(9667 4087) command1=(10327 7567)
positions=(X50.Y-30. X-20.Y40. X0.Y0.)

# Waits until the command succeeds, at most a minute: a started program, a dialog, a saved file.
wait_for() {
    for _ in $(seq 120); do "$@" >/dev/null 2>&1 && return 0; sleep 0.5; done
    echo "gave up waiting for: $*" >&2
    return 1
}

# As an operator: the position list typed into Tavrel's window <id>, "NC文", "連結" and its
# notice, "保存" and the file name <path> typed into the save dialog. The window's client area
# sits at the bottom of its X window, below the menu bar, inside a frame of equal sides where
# the system draws one.
operate_tavrel() {
    local window=$1 path=$2 WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$window")"
    local frame=$(((WIDTH - client_twips[0] / 15) / 2))
    local top=$((HEIGHT - client_twips[1] / 15 - frame))
    click() {
        xdotool mousemove --window "$window" $((frame + $1 / 15)) $((top + $2 / 15)) click 1
        sleep 1
    }
    click "${text6[@]}"
    for line in "${positions[@]}"; do
        xdotool type --delay 60 "$line"
        xdotool key Return
    done
    click "${text14[@]}"
    xdotool type --delay 60 1200
    click "${text13[@]}"
    xdotool type --delay 60 -- -15.
    click "${text5[@]}"
    xdotool type --delay 60 120
    click "${command6[@]}"
    click "${command3[@]}"
    xdotool key Return
    sleep 1
    click "${command1[@]}"
    sleep 2
    xdotool type --delay 30 "$path"
    xdotool key Return
}

# The Windows installer installed silently into a fresh Japanese wine prefix, the installed
# Tavrel operated through its real window and dialogs, and its file compared byte for byte with
# the file that the Linux Tavrel saves for the same input.
installer_test() {
    say "the installer in a fresh wine prefix, the installed Tavrel against the Linux one"
    local installer
    installer=$(ls "$out"/Tavrel-*-win64.exe)
    new_wine_prefix "$out/wine-install"
    LANG=ja_JP.UTF-8 wine "$installer" /S
    local program="$WINEPREFIX/drive_c/Program Files/Tavrel/tavrel.exe"
    [ -f "$program" ] || { echo "the installer put no tavrel.exe into Program Files" >&2; return 1; }
    LANG=ja_JP.UTF-8 wine reg query 'HKLM\Software\Classes\.nc\OpenWithProgids' |
        grep -q Tavrel.PositionList || { echo "no Open with for .nc" >&2; return 1; }
    ls "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tavrel/"*.lnk ||
        { echo "no Start-menu entry" >&2; return 1; }
    grep -q '^In Qt6Gui.dll' "${program%/*}/THIRD-PARTY-NOTICES.txt" ||
        { echo "no licence texts of Qt's parts beside tavrel.exe" >&2; return 1; }

    local saved=$out/installer-test
    rm -rf "$saved" && mkdir -p "$saved"
    (cd "$saved" && LANG=ja_JP.UTF-8 wine "C:\\Program Files\\Tavrel\\tavrel.exe" \
        >"$saved/windows.log" 2>&1 &)
    wait_for xdotool search --name '^Tavrel$'
    sleep 2
    local window
    window=$(xdotool search --name '^Tavrel$' | head -1)
    operate_tavrel "$window" "$(winepath -w "$saved/windows.txt")"
    wait_for test -s "$saved/windows.txt"
    # The README's picture of Tavrel as a Windows program: docs/tavrel-windows.png.
    sleep 1
    import -window "$window" "$out/tavrel-windows.png"
    wineserver -k || true

    say "the same with the Linux Tavrel"
    cmake -S "$root" -B "$out/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        >/dev/null
    cmake --build "$out/linux" --parallel "$jobs" --target tavrel
    QT_QPA_PLATFORM=xcb "$out/linux/tavrel/tavrel" >"$saved/linux.log" 2>&1 &
    local linux_pid=$!
    wait_for xdotool search --name '^Tavrel$'
    sleep 2
    operate_tavrel "$(xdotool search --name '^Tavrel$' | head -1)" "$saved/linux.txt"
    wait_for test -s "$saved/linux.txt"
    kill "$linux_pid"

    cmp "$saved/windows.txt" "$saved/linux.txt"
    echo "the installed Windows Tavrel saved the same $(stat -c %s "$saved/linux.txt") bytes"
}

# The control of serial_test on the pseudo-terminal <port>: it takes a record into <file>, holds
# the sender with DC3 after 60 characters and lets it go on with DC1 2 s later, and prints the
# characters that came in the hold, of which a Fanuc-style control allows 10.
hold_control() {
    python3 - "$@" <<'EOF'
import os, select, sys, time, tty
port = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(port)
arrived, held, after, resumed = bytearray(), None, 0, False
deadline = time.monotonic() + 120
while arrived.count(b"%") < 2 and time.monotonic() < deadline:
    if select.select([port], [], [], 0.01)[0]:
        piece = os.read(port, 256)
        arrived += piece
        if held is not None and not resumed:
            after += len(piece)
    if held is None and len(arrived) >= 60:
        os.write(port, b"\x13")
        held = time.monotonic()
    elif held is not None and not resumed and time.monotonic() - held >= 2:
        resumed = True
        os.write(port, b"\x11")
open(sys.argv[2], "wb").write(arrived)
print(after)
EOF
}

# The Windows programs' own serial code on a line: the prefix's COM1 is one end of a socat pair
# (wine maps COM ports through dosdevices), and this script is the control at the other end. The
# installed Tavrel sends a golden program at the first profile's settings (7E2, XON/XOFF), which
# must arrive byte for byte as its ISO record; then it receives that record punched out after a
# leader, which it must save as the golden program between its two "%" lines.
serial_test() {
    say "Tavrel under wine sends to COM1 and receives from it, one end of a socat pair"
    local dir=$out/serial-test status=0
    rm -rf "$dir" && mkdir -p "$dir"
    cmake --install "$out/programs" --prefix "$dir/programs" >/dev/null
    new_wine_prefix "$dir/wine"
    socat PTY,raw,echo=0,link="$dir/com1" PTY,raw,echo=0,link="$dir/control" &
    local socat_pid=$!
    wait_for test -e "$dir/control"
    ln -sfn "$dir/com1" "$WINEPREFIX/dosdevices/com1"
    local profiles
    profiles=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")/nc-tools
    mkdir -p "$profiles"
    printf '[wine]\r\nport=COM1\r\nbaud=9600\r\n' >"$profiles/machines.ini"
    local program=$root/nc/tests/golden/hole-two-tools.nc tavrel=$dir/programs/tavrel.exe
    { printf '%%\n'; tr -d '\r' <"$program"; printf '%%'; } >"$dir/record"

    hold_control "$dir/control" "$dir/arrived" >"$dir/after-dc3" &
    local control_pid=$!
    LANG=ja_JP.UTF-8 timeout 120 wine "$tavrel" --send "$(winepath -w "$program")" --machine wine ||
        status=1
    wait "$control_pid" || status=1
    local after
    after=$(cat "$dir/after-dc3")
    if [ "$status" -eq 0 ] && cmp "$dir/record" "$dir/arrived" && [ "$after" -le 10 ]; then
        echo "COM1 carried the $(stat -c %s "$dir/record") bytes of $(basename "$program")'s record;" \
            "$after characters came in the 2 s that the control held the line with DC3"
    else
        echo "tavrel.exe --send through COM1 failed, sent other bytes or let ${after:-?}" \
            "characters through the DC3 hold" >&2
        status=1
    fi

    LANG=ja_JP.UTF-8 timeout 120 wine "$tavrel" --receive "$(winepath -w "$dir/received.nc")" \
        --machine wine &
    local wine_pid=$!
    # The window shows once the port is open; what came before the program had it is thrown away.
    wait_for xdotool search --name '^機械から受信$' || status=1
    sleep 1
    { printf '\0\0\0\0'; cat "$dir/record"; } >"$dir/control"
    if wait "$wine_pid" && cmp <(printf '%%\r\n' && cat "$program" && printf '%%\r\n') \
        "$dir/received.nc"; then
        echo "tavrel.exe saved the punched-out record from COM1 as the $(basename "$program") between \"%\" lines"
    else
        echo "tavrel.exe --receive did not save the record from COM1" >&2
        status=1
    fi
    # The wine server first: the port is its terminal, whose end would hang it up with a dump.
    wineserver -k || true
    kill "$socat_pid" 2>/dev/null || true
    return "$status"
}

main() {
    if [ "${1:-}" = --serial-test ]; then
        trap stop_xvfb EXIT
        start_xvfb
        serial_test
        return
    fi
    if [ "${1:-}" = --installer-test ]; then
        trap stop_xvfb EXIT
        start_xvfb
        installer_test
        return
    fi
    prebuilt
    [ "${1:-}" = --prebuilt ] && return 0
    japanese_locale
    mkdir -p "$out"
    build_programs
    trap stop_xvfb EXIT
    start_xvfb
    local tests=0
    run_window_tests || tests=$?
    installers
    installer_test
    serial_test || tests=$?
    [ "$tests" -eq 0 ] || { echo "tests under wine failed" >&2; return 1; }
}

# On one line, so that bash has read all of it before it runs: the file may change meanwhile.
main "$@"; exit
