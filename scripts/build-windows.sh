#!/usr/bin/env bash
# Builds both programs for Windows on this Debian machine, tests their windows under wine and
# Xvfb, and leaves the installers in build-windows/.
#
# Debian has no Qt for mingw, so Qt and QScintilla are built once from Debian's own source
# packages into a cache outside the clone, keyed by their versions; later runs reuse it.
#
#   bash scripts/build-windows.sh              everything
#   bash scripts/build-windows.sh --prebuilt   only the tools and the Qt/QScintilla cache
#
# NC_WINDOWS_CACHE  where the cache lives (default /var/cache/nc-windows)
# NC_QT_JOBS        parallel jobs for the Qt build (default 10); NC_JOBS for the rest (default 6)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
qt_version=6.4.2
qsci_version=2.13.3
cache_root=${NC_WINDOWS_CACHE:-/var/cache/nc-windows}
prefix=$cache_root/qt-$qt_version-qsci-$qsci_version
work=$cache_root/work-qt-$qt_version-qsci-$qsci_version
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
        wine wine64 nsis xvfb xauth xdotool imagemagick x11-apps locales cmake ninja-build \
        dpkg-dev perl python3 qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
        libqscintilla2-qt6-dev fonts-noto-cjk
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

fetch_sources() {
    local src=$work/src
    if ls -d "$src"/qt6-base-*/ "$src"/qscintilla2-*/ >/dev/null 2>&1; then return 0; fi
    say "fetching the source packages qt6-base and qscintilla2"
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
    apt-get "${opts[@]}" update
    (cd "$src" && apt-get "${opts[@]}" source qt6-base qscintilla2)
    rm -rf "$apt"
    trap - EXIT
}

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
    write_qt_toolchain
    rm -rf "$work/qt-build"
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
}

# QScintilla has only a qmake project. Debian's Qt 6 qmake binary is called directly with the
# cross Qt's own qt.conf, which points it at the Windows Qt.
build_qsci() {
    [ -f "$prefix/.qsci-done" ] && return 0
    say "building QScintilla $qsci_version for Windows"
    local src
    src=$(ls -d "$work"/src/qscintilla2-*/ | head -1)
    rm -rf "$work/qsci-build" && mkdir -p "$work/qsci-build"
    (
        cd "$work/qsci-build"
        /usr/lib/qt6/bin/qmake -qtconf "$prefix/bin/target_qt.conf" \
            -early CROSS_COMPILE=$triple- \
            QMAKE_CC=$triple-gcc-posix QMAKE_CXX=$triple-g++-posix \
            QMAKE_LINK=$triple-g++-posix QMAKE_LINK_C=$triple-gcc-posix \
            QMAKE_LINK_SHLIB=$triple-g++-posix \
            CONFIG+=release CONFIG-=debug_and_release \
            "$src/src/qscintilla.pro"
        make -j"$jobs"
        make install
    )
    touch "$prefix/.qsci-done"
}

prebuilt() {
    install_tools
    as_root mkdir -p "$cache_root"
    as_root chown "$(id -u):$(id -g)" "$cache_root"
    mkdir -p "$work"
    fetch_sources
    build_qt
    build_qsci
}

prebuilt
[ "${1:-}" = --prebuilt ] && exit 0
