#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` makes it, its control data names the
# libraries and fonts the program needs, it holds the installed tree, and the
# program unpacked from it prepares a learner's data folder.
# Skipped (exit 77) where cpack or the dpkg tools are missing.
#
#   package_test.sh <build folder> <app id>
set -euo pipefail
BUILD=$1 APP_ID=$2

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$BUILD" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/kjlx_*.deb)
[ ${#debs[@]} = 1 ] && [ -s "${debs[0]}" ] || fail "no package was made"
deb=${debs[0]}
echo "-- $(basename "$deb")"

dpkg-deb -f "$deb" Package Version Architecture Section Depends Recommends
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 libqt6network6 libsqlite3-0 \
           fonts-arphic-uming fonts-wqy-microhei; do
  echo "$depends" | grep -Eq "(^|, )$dep( |,|$)" || fail "Depends lacks $dep"
done

echo "-- contents"
dpkg-deb -c "$deb" | awk '{print $6}' | tee "$work/contents"
for f in ./usr/bin/kjlx ./usr/share/kjlx/data/test.dat ./usr/share/kjlx/data/score.dat \
         ./usr/share/kjlx/data/mc1.wav ./usr/share/kjlx/data/mc2.wav ./usr/share/kjlx/help/updates.html \
         "./usr/share/applications/$APP_ID.desktop" "./usr/share/metainfo/$APP_ID.metainfo.xml" \
         "./usr/share/icons/hicolor/48x48/apps/$APP_ID.png" "./usr/share/icons/hicolor/256x256/apps/$APP_ID.png"; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
! grep -q '/usr/local/\|\.built$\|\.kjlx\.lock$' "$work/contents" || fail "the package holds files it should not"

echo "-- the unpacked program"
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
out=$(HOME=$work/home XDG_DATA_HOME= XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
      "$work/root/usr/bin/kjlx" --check-data) || fail "the packaged program cannot prepare its data"
[ "$out" = "$work/home/.local/share/kjlx" ] || fail "data folder is '$out'"
echo "package: all checks passed"
