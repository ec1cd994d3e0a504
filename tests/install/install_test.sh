#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix and the tree
# it makes, the desktop entry and the metainfo, a first start with a read-only
# share folder and an empty home, a second start while the first runs, a lock
# left by a crash, and the portable data/ beside the program.
#
#   install_test.sh <build folder> <app id> <version>
set -euo pipefail
BUILD=$1 APP_ID=$2 VERSION=$3

work=$(mktemp -d)
first_pid=""
cleanup() {
  if [ -n "$first_pid" ]; then kill "$first_pid" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$BUILD" --prefix "$prefix" >/dev/null
share=$prefix/share
exe=$prefix/bin/kjlx

echo "-- the installed tree"
[ -x "$exe" ] || fail "bin/kjlx is missing or not executable"
for f in kjlx/data/test.dat kjlx/data/score.dat kjlx/data/mc1.wav kjlx/data/mc2.wav \
         kjlx/help/updates.html kjlx/help/contact.html kjlx/help/about.html \
         "applications/$APP_ID.desktop" "metainfo/$APP_ID.metainfo.xml"; do
  [ -s "$share/$f" ] || fail "share/$f is missing"
done
for n in 16 22 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${n}x${n}/apps/$APP_ID.png
  [ -s "$png" ] || fail "icon ${n}x${n} is missing"
  magic=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$magic" = 89504e470d0a1a0a ] || fail "icon ${n}x${n} is not a PNG"
  width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$n" ] || fail "icon ${n}x${n} is $width pixels wide"
done
extra=$(find "$share/kjlx/data" -mindepth 1 ! -name test.dat ! -name score.dat ! -name mc1.wav ! -name mc2.wav)
[ -z "$extra" ] || fail "unexpected files in share/kjlx/data: $extra"
grep -qx "Exec=kjlx" "$share/applications/$APP_ID.desktop" || fail "the desktop entry does not start kjlx"
grep -qx "Icon=$APP_ID" "$share/applications/$APP_ID.desktop" || fail "the desktop entry names another icon"
grep -q "<release version=\"$VERSION\"" "$share/metainfo/$APP_ID.metainfo.xml" \
  || fail "the metainfo has no release entry for version $VERSION"

echo "-- the desktop entry and the metainfo"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
else
  echo "SKIPPED: desktop-file-validate is not installed (scripts/setup installs desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/$APP_ID.metainfo.xml" || fail "appstreamcli validate"
else
  echo "SKIPPED: appstreamcli is not installed (scripts/setup installs appstream)"
fi

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
chmod -R a-w "$share"
before=$(cd "$share" && find . -printf '%p %s %m\n' | sort)

echo "-- a first start with an empty home fills the learner's folder"
check_first_start() {  # <expected data folder>
  local data=$1 out
  out=$("$exe" --check-data) || fail "--check-data failed for $data"
  [ "$out" = "$data" ] || fail "data folder is '$out', expected '$data'"
  for f in test.dat score.dat mc1.wav mc2.wav; do
    cmp -s "$share/kjlx/data/$f" "$data/$f" || fail "$data/$f is not the installed copy"
    [ "$(stat -c %A "$data/$f" | cut -c3)" = w ] || fail "$data/$f is not writable by the learner"
  done
  [ ! -e "$data/.kjlx.lock" ] || fail "the lock file stays after --check-data"
}
export HOME=$work/home-a XDG_DATA_HOME=$work/home-a/xdg-data
mkdir "$HOME"
check_first_start "$XDG_DATA_HOME/kjlx"
# A file the learner lost comes back; what is there stays.
rm "$XDG_DATA_HOME/kjlx/mc2.wav"
echo "mine" > "$XDG_DATA_HOME/kjlx/links.ini"
"$exe" --check-data >/dev/null || fail "second --check-data failed"
[ -s "$XDG_DATA_HOME/kjlx/mc2.wav" ] || fail "a missing file is not filled again"
[ "$(cat "$XDG_DATA_HOME/kjlx/links.ini")" = mine ] || fail "a learner's file was changed"

# A second learner (no XDG_DATA_HOME: ~/.local/share) gets a folder of their own.
export HOME=$work/home-b
unset XDG_DATA_HOME
mkdir "$HOME"
check_first_start "$HOME/.local/share/kjlx"
after=$(cd "$share" && find . -printf '%p %s %m\n' | sort)
[ "$before" = "$after" ] || fail "the program changed the share folder"

echo "-- a second start while the first runs"
data=$HOME/.local/share/kjlx
"$exe" >"$work/first.log" 2>&1 &
first_pid=$!
for _ in $(seq 1 300); do
  [ -e "$data/.kjlx.lock" ] && break
  kill -0 "$first_pid" 2>/dev/null || fail "the first start ended: $(cat "$work/first.log")"
  sleep 0.1
done
[ -e "$data/.kjlx.lock" ] || fail "the first start took no lock"
second=$("$exe" 2>&1) || fail "the second start failed: $second"
echo "$second" | grep -q "已在运行" || fail "the second start did not reach the first: $second"
kill -0 "$first_pid" 2>/dev/null || fail "the first start ended"

echo "-- a crash leaves a lock that does not block"
kill -9 "$first_pid"
wait "$first_pid" 2>/dev/null || true
first_pid=""
[ -e "$data/.kjlx.lock" ] || fail "no lock file was left by the crash"
out=$("$exe" --check-data) || fail "the lock left by a crash blocks the next start"
[ "$out" = "$data" ] || fail "data folder is '$out' after the crash"

echo "-- a portable copy keeps its data beside the program"
portable=$work/portable
mkdir -p "$portable/data"
cp "$exe" "$portable/"
cp "$share"/kjlx/data/* "$portable/data/"
chmod -R u+w "$portable"
out=$("$portable/kjlx" --check-data) || fail "--check-data failed for the portable copy"
[ "$out" = "$portable/data" ] || fail "the portable copy uses '$out'"

echo "install: all checks passed"
