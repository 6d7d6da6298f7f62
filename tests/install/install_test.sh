#!/usr/bin/env bash
# Installs the build into a fresh prefix and plays a level from the installed copy, with the
# source tree out of reach: the working folder is elsewhere, HEDRA_MAZE_DATA is unset, the
# source data is covered by an empty folder where the system allows it, and the installed
# binary carries no path to the source data (the build tree reaches it only through
# a link beside its own binaries, which an install does not copy). The installed data is then
# broken on purpose, to show the run really reads it, and the prefix is moved, to show the
# lookup follows the binary.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
real_source_dir=$(cd "$2" && pwd -P)

work=$(mktemp -d "${TMPDIR:-/tmp}/hm-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

for file in bin/hedra-maze share/hedra-maze/levels/level0.txt share/hedra-maze/levels/level7.txt share/hedra-maze/settings.json \
            share/applications/hedra-maze.desktop share/icons/hicolor/scalable/apps/hedra-maze.svg; do
  [[ -f $prefix/$file ]] || fail "missing $file in the installed tree"
done
[[ -x $prefix/bin/hedra-maze ]] || fail "bin/hedra-maze is not executable"
[[ ! -e $prefix/share/hedra-maze/desktop ]] || fail "the desktop entry and icon belong in share/applications and share/icons only"
grep -q '^Exec=hedra-maze' "$prefix/share/applications/hedra-maze.desktop" || fail "the desktop entry does not start hedra-maze"
grep -q '^Icon=hedra-maze$' "$prefix/share/applications/hedra-maze.desktop" || fail "the desktop entry names no hedra-maze icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/hedra-maze.desktop" || fail "the desktop entry is not valid"
fi
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/hedra-maze.svg" || fail "the icon is no SVG"
for dir in "$source_dir" "$real_source_dir"; do
  if grep -qaF "$dir/data" "$prefix/bin/hedra-maze"; then
    fail "the installed binary refers to the source data at $dir/data"
  fi
done

# Where the system lets us (root with unshare), the installed game runs in a mount namespace of
# its own in which an empty folder covers the source data, so the source tree is out of reach
# for real and not only by the paths the binary knows; the other tests keep their data.
hide_source=()
if [[ $(id -u) -eq 0 ]] && command -v unshare >/dev/null &&
   unshare -m sh -c "mount -t tmpfs none '$real_source_dir/data' && [ ! -e '$real_source_dir/data/levels' ]" 2>/dev/null; then
  hide_source=(unshare -m sh -c 'mount -t tmpfs none "$0/data" && exec "$@"' "$real_source_dir")
else
  echo "install test: cannot hide the source data in a mount namespace here; relying on the paths checked above"
fi

# Runs the installed game from a folder of its own, with nothing pointing at any data.
play() {
  local binary=$1; shift
  (cd "$work" && env -u HEDRA_MAZE_DATA ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "${hide_source[@]}" "$binary" \
     --store "$work/prefs.sqlite" --headless "$@")
}

out=$(play "$prefix/bin/hedra-maze" --level 1 --bot 2>&1) || { echo "$out"; fail "the installed game's bot run failed"; }
summary=$(grep '^{"level"' <<<"$out" | tail -1)
[[ $summary == *'"level":1'* && $summary == *'"stars":3'* ]] || { echo "$out"; fail "the bot did not finish level 1 in three-star time"; }

# The installed data is what the run reads: without its level file the run names that file.
mv "$prefix/share/hedra-maze/levels/level0.txt" "$work/level0.txt"
if out=$(play "$prefix/bin/hedra-maze" --level 1 --bot 2>&1); then
  echo "$out"; fail "a run without its level file exited 0"
fi
[[ $out == *"$prefix/share/hedra-maze/levels/level0.txt: no such file"* ]] || { echo "$out"; fail "the error does not name the installed level file"; }
mv "$work/level0.txt" "$prefix/share/hedra-maze/levels/level0.txt"

# So are the installed settings: a broken default is named in the installed file.
cp "$prefix/share/hedra-maze/settings.json" "$work/settings.json"
echo '{"ads": {}}' >"$prefix/share/hedra-maze/settings.json"
if out=$(play "$prefix/bin/hedra-maze" --level 1 --frames 1 2>&1); then
  echo "$out"; fail "a run with broken default settings exited 0"
fi
[[ $out == *"$prefix/share/hedra-maze/settings.json: ads.app_key: missing"* ]] || { echo "$out"; fail "the error does not name the installed settings file"; }
mv "$work/settings.json" "$prefix/share/hedra-maze/settings.json"

# A moved prefix still finds its data beside the binary.
mv "$prefix" "$work/moved"
out=$(play "$work/moved/bin/hedra-maze" --level 1 --bot 2>&1) || { echo "$out"; fail "the moved install's bot run failed"; }
grep -q '"stars":3' <<<"$out" || { echo "$out"; fail "the moved install did not finish level 1"; }

echo "install test: installed, played level 1 from $prefix and from the moved prefix"
