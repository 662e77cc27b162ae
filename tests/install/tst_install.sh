#!/usr/bin/env bash
# The installation as an administrator gets it: `cmake --install` into an empty prefix, and the
# Debian package unpacked into an empty folder. Each must run with the build folder out of reach
# (hidden behind an empty file system in a mount namespace of its own where the system allows
# one): no library or help page may come from the build.
# Usage: tst_install.sh BUILD_FOLDER VERSION CMAKE [CPACK]
set -euo pipefail
build="$(cd "$1" && pwd)"
version="$2"
cmake="$3"
cpack="${4:-}"
work="$(mktemp -d /tmp/tst_install.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

programs=(DUD2 ckav dud2-dbtool exchange-sim)
libraries=(libplatform_base.so libNuvik.so libruzoz2.so)

# Runs a command with the build folder hidden and no library path from the caller.
hidden() {
    if unshare --mount true 2>/dev/null; then
        # shellcheck disable=SC2016 # the inner shell expands its own arguments
        unshare --mount sh -c 'mount -t tmpfs tmpfs "$0" && exec env -u LD_LIBRARY_PATH "$@"' "$build" "$@"
    else
        env -u LD_LIBRARY_PATH "$@"
    fi
}

# The files of an installation under `prefix`, nothing of the tests, and every library each
# program needs found in the installation or the system, never in the build.
check_files() {
    local prefix="$1" name elf runpath
    for name in "${programs[@]}"; do
        [ -x "$prefix/bin/$name" ] || fail "$prefix/bin/$name is not installed"
    done
    for name in "${libraries[@]}"; do
        [ -f "$prefix/lib/dud2/$name" ] || fail "$prefix/lib/dud2/$name is not installed"
    done
    [ -n "$(ls "$prefix/share/dud2/help/"*.html 2>/dev/null)" ] || fail "no help pages in $prefix/share/dud2/help"
    [ -z "$(find "$prefix" -name 'tst_*' -o -name 'bench_*')" ] || fail "tests or benchmarks installed in $prefix"
    for elf in "$prefix"/bin/* "$prefix"/lib/dud2/*.so; do
        runpath="$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')"
        case "$runpath" in *"$build"*) fail "$elf: RUNPATH $runpath names the build folder" ;; esac
        # shellcheck disable=SC2016 # $ORIGIN is the loader's, not the shell's
        case "$runpath" in "" | '$ORIGIN'*) ;; *) fail "$elf: RUNPATH $runpath is not relative to the program" ;; esac
        hidden ldd "$elf" >"$work/ldd" || fail "ldd $elf"
        ! grep -q "not found" "$work/ldd" || fail "$elf: $(grep "not found" "$work/ldd")"
        ! grep -q "$build" "$work/ldd" || fail "$elf loads from the build: $(grep "$build" "$work/ldd")"
    done
}

# The installed tool makes a workstation's settings, its database and its files, the help pages
# among them, from its installed folders.
check_runs() {
    local prefix="$1" station="$work/station-$2"
    hidden "$prefix/bin/dud2-dbtool" --help >"$work/help.txt" || fail "$prefix/bin/dud2-dbtool --help"
    grep -q "workstation" "$work/help.txt" || fail "dud2-dbtool --help names no workstation command"
    hidden "$prefix/bin/dud2-dbtool" settings --file "$station/dud2.ini" --sqlite kord.db --program-folder . >/dev/null ||
        fail "dud2-dbtool settings from $prefix"
    hidden "$prefix/bin/dud2-dbtool" create --settings "$station/dud2.ini" >/dev/null || fail "dud2-dbtool create from $prefix"
    hidden env DUD2_REGISTRY_USER="$station/dud2-user.reg" "$prefix/bin/dud2-dbtool" workstation \
        --settings "$station/dud2.ini" >/dev/null || fail "dud2-dbtool workstation from $prefix"
    diff -r "$prefix/share/dud2/help" "$station/help" >/dev/null || fail "the workstation's help pages differ from $prefix's"
    [ -f "$station/log.kav" ] || fail "no log.kav in $station"
}

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
check_files "$work/prefix"
check_runs "$work/prefix" install

if [ -z "$cpack" ] || ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
    echo "no cpack, dpkg-deb or dpkg-shlibdeps: the package is not checked"
    exit 0
fi
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
    fail "cpack: $(cat "$work/cpack.log")"
deb="$work/package/dud2_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$work/package")"
[ "$(dpkg-deb -f "$deb" Package)" = dud2 ] || fail "the package is not named dud2"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6core6 libqt6widgets6 libqt6sql6-psql libqt6sql6-sqlite libpq5 libsqlite3-0 libc6; do
    [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
check_files "$work/unpacked/usr"
# Stripped, as Debian ships programs.
! readelf -S "$work/unpacked/usr/bin/DUD2" | grep -q "\.debug_info" || fail "the package's DUD2 is not stripped"
check_runs "$work/unpacked/usr" package
echo "installed and packaged: $(du -sh "$deb" | cut -f1) $deb"
