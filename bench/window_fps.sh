#!/usr/bin/env bash
# Our game and a peer game (Neverball) side by side in the same virtual display: 1280x720x24
# Xvfb, vsync off, Mesa llvmpipe, every frame timed at the buffer swap in both through a
# preloaded library (tools/swap_timer). For each of our eight levels the bot plays for a fixed
# span in the window, then the peer plays its maze level for the same span, so each pair shares
# the machine's load of that minute; then our menu and the peer's title screen (the reference
# scene, nothing moves but the scenery). Per run: the median fps after a warm-up (load time
# excluded: frames are counted from the first swap plus the warm-up), the peak RSS, and the cold
# start to the first frame (first swap, seconds since exec).
#
# Usage: bench/window_fps.sh [--cores N|all] [--seconds S] [--warmup W] [--levels "1 2 ..."]
#                            [--before BINARY] [--no-peer] [--no-build] [--keep DIR]
#   --cores N   run everything under taskset -c 0..N-1 with LP_NUM_THREADS=N (llvmpipe threads)
#   --seconds S measured span of every run after the warm-up (default 12)
#   --warmup W  seconds after the first frame that are not measured (default 3)
#   --before B  also run another build of the game (B: its hedra-maze, with its data beside it or
#               HEDRA_MAZE_DATA set) right after ours in every row: before/after in the same minute
#   --no-peer   our rows only (the peer columns read "-")
#   --keep DIR  keep the swap logs and the game logs in DIR
# Needs: Xvfb, /usr/bin/time, taskset (for --cores), and the peer game (apt-get install
# neverball, or scripts/install-deps.sh --with-bench-peer) unless --no-peer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

cores=all
seconds=12
warmup=3
levels="1 2 3 4 5 6 7 8"
peer=1
build=1
keep=""
before=""
die() { echo "window_fps: $*" >&2; exit 2; }
while [[ $# -gt 0 ]]; do
  case "$1" in
    --cores) cores=${2:?--cores needs a value}; shift 2 ;;
    --seconds) seconds=${2:?--seconds needs a value}; shift 2 ;;
    --warmup) warmup=${2:?--warmup needs a value}; shift 2 ;;
    --levels) levels=${2:?--levels needs a value}; shift 2 ;;
    --before) before=${2:?--before needs the path of a hedra-maze}; shift 2 ;;
    --no-peer) peer=0; shift ;;
    --no-build) build=0; shift ;;
    --keep) keep=${2:?--keep needs a folder}; shift 2 ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) die "unknown argument \"$1\" (see --help)" ;;
  esac
done
[[ "$cores" == all || "$cores" =~ ^[1-9][0-9]*$ ]] || die "--cores: expected a number of cores or \"all\", got \"$cores\""
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -ge 1 ]] || die "--seconds: expected a whole number of seconds, got \"$seconds\""
[[ "$warmup" =~ ^[0-9]+$ ]] || die "--warmup: expected a whole number of seconds, got \"$warmup\""
for l in $levels; do [[ "$l" =~ ^[1-8]$ ]] || die "--levels: expected levels 1 to 8, got \"$l\""; done

# What the run needs, said plainly before anything is built.
command -v Xvfb >/dev/null || die "Xvfb is missing: install it (scripts/install-deps.sh --with-test-display)"
[[ -x /usr/bin/time ]] || die "/usr/bin/time is missing (apt-get install time): it gives the peak RSS"
peer_bin=""
if [[ $peer == 1 ]]; then
  peer_bin=$(command -v neverball || true)
  [[ -z "$peer_bin" && -x /usr/games/neverball ]] && peer_bin=/usr/games/neverball
  [[ -n "$peer_bin" ]] || die "the peer game is missing: install it (scripts/install-deps.sh --with-bench-peer, or apt-get install neverball), or pass --no-peer"
fi
pin=()
if [[ "$cores" != all ]]; then
  command -v taskset >/dev/null || die "taskset is missing (util-linux) for --cores"
  (( cores <= $(nproc --all) )) || die "--cores $cores: this machine has $(nproc --all)"
  pin=(taskset -c "0-$((cores - 1))")
  export LP_NUM_THREADS=$cores
else
  unset LP_NUM_THREADS
fi

if [[ $build == 1 ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target hedra-maze hm_swap_timer -j 4 >/dev/null
fi
game=$root/build/release/hedra-maze
timer=$root/build/release/tools/swap_timer/libhm_swap_timer.so
[[ -x "$game" && -f "$timer" ]] || die "no release build at build/release (run without --no-build)"
if [[ -n "$before" ]]; then
  [[ -x "$before" ]] || die "--before: \"$before\" is not a program"
  before=$(realpath "$before")
fi

work=${keep:-$(mktemp -d /tmp/window_fps.XXXXXX)}
mkdir -p "$work"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -z "$keep" ]] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

# A display of our own at the size asked for, whatever DISPLAY says.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || die "Xvfb did not start (see its log: $(tail -1 "$work/xvfb.log"))"
export DISPLAY=:$(head -1 "$work/display")

# The peer's settings in a home of its own: 1280x720 in a window, vsync off.
peer_home=$work/peer_home
mkdir -p "$peer_home/.neverball"
printf 'fullscreen 0\nwidth 1280\nheight 720\nvsync 0\n' >"$peer_home/.neverball/neverballrc"

# run NAME SPAN COMMAND...: one timed run; leaves NAME.swaps, NAME.rss and NAME.log in $work.
run() {
  local name=$1 span=$2
  shift 2
  rm -f "$work/$name.swaps"
  SWAP_TIMER_FILE="$work/$name.swaps" SWAP_TIMER_T0_NS=$(date +%s%N) LD_PRELOAD="$timer" \
    /usr/bin/time -f "%M" -o "$work/$name.rss" \
    "${pin[@]}" timeout --kill-after=10 "$span" "$@" >"$work/$name.log" 2>&1 || true
}

# stats NAME: "FPS FIRST_FRAME RSS_MB" (each "-" when unknown): the median of the frame rates
# between swaps from the first swap plus the warm-up on, the first swap, the peak RSS.
stats() {
  local file=$work/$1.swaps fps="-" first="-" rss="-"
  if [[ -s "$file" ]]; then
    first=$(awk '$1 == "swap" { printf "%.3f", $2; exit }' "$file")
    fps=$(awk -v w="$warmup" '$1 == "swap" { if (n++ == 0) t0 = $2; if ($2 >= t0 + w && have) print $2 - last; last = $2; have = ($2 >= t0 + w) }' "$file" |
          sort -g | awk '{ d[NR] = $1 } END { if (NR) { m = NR % 2 ? d[(NR + 1) / 2] : (d[NR / 2] + d[NR / 2 + 1]) / 2; if (m > 0) printf "%.1f", 1 / m } }')
    [[ -n "$fps" ]] || fps="-"
  fi
  local kb
  kb=$(grep -E '^[0-9]+$' "$work/$1.rss" 2>/dev/null | tail -1 || true)
  [[ -n "$kb" ]] && rss=$(awk -v k="$kb" 'BEGIN { printf "%.0f", k / 1024 }')
  echo "$fps $first $rss"
}

span=$((seconds + warmup))
# Our runs end themselves after the span of game time (no vsync: game time follows the clock);
# the timeout only stops one that hangs. Each gets a fresh preference store.
ours() {
  local name=$1
  shift
  run "$name" $((span + 30)) "$game" --store "$work/$name.db" --no-vsync --max-seconds "$span" "$@"
}
# The other build, the same way.
earlier() {
  local name=$1
  shift
  run "$name" $((span + 30)) "$before" --store "$work/$name.db" --no-vsync --max-seconds "$span" "$@"
}
# The peer is stopped after the same span from its first frame on (SIGTERM: it quits as if closed).
theirs() {
  local name=$1
  shift
  HOME=$peer_home run "$name" $((span + 1)) "$peer_bin" "$@"
}

label_cores=$([[ "$cores" == all ]] && echo "all $(nproc) cores" || echo "$cores cores (taskset -c 0-$((cores - 1)), LP_NUM_THREADS=$cores)")
renderer=""
command -v glxinfo >/dev/null && renderer=$(glxinfo -B 2>/dev/null | sed -n 's/^OpenGL renderer string: //p' || true)
echo "window_fps: 1280x720x24 Xvfb, vsync off, ${renderer:-Mesa llvmpipe}, $label_cores; warm-up ${warmup} s, measured ${seconds} s per run; load average $(cut -d' ' -f1-3 /proc/loadavg)"

rows=()
before_rows=()
row() {  # row LABEL OURS_STATS PEER_STATS [BEFORE_STATS]
  local label=$1
  read -r ofps ofirst orss <<<"$2"
  read -r pfps pfirst prss <<<"$3"
  local ratio="-"
  [[ "$ofps" != "-" && "$pfps" != "-" ]] && ratio=$(awk -v a="$ofps" -v b="$pfps" 'BEGIN { if (b > 0) printf "%.2f", a / b }')
  local line
  line=$(printf '%-16s %9s %9s %6s %8s %8s %8s %8s' "$label" "$ofps" "$pfps" "$ratio" "$orss" "$prss" "$ofirst" "$pfirst")
  rows+=("$line")
  if [[ -n "$before" ]]; then
    read -r bfps bfirst brss <<<"$4"
    line+=$(printf ' | %9s %8s %8s' "$bfps" "$brss" "$bfirst")
    before_rows+=("$label $bfps $brss $bfirst")
  fi
  echo "$line"
}
header=$(printf '%-16s %9s %9s %6s %8s %8s %8s %8s' "scene" "ours fps" "peer fps" "ratio" "ours MB" "peer MB" "ours 1st" "peer 1st")
[[ -n "$before" ]] && header+=$(printf ' | %9s %8s %8s' "before fps" "bef. MB" "bef. 1st")
echo "$header"

for level in $levels; do
  ours "level$level" --level "$level" --bot
  before_stats="- - -"
  if [[ -n "$before" ]]; then
    earlier "before_level$level" --level "$level" --bot
    before_stats=$(stats "before_level$level")
  fi
  peer_stats="- - -"
  if [[ $peer == 1 ]]; then
    theirs "peer_level$level" -l map-easy/maze.sol
    peer_stats=$(stats "peer_level$level")
  fi
  row "level $level" "$(stats "level$level")" "$peer_stats" "$before_stats"
done
ours menu
before_stats="- - -"
if [[ -n "$before" ]]; then
  earlier before_menu
  before_stats=$(stats before_menu)
fi
peer_stats="- - -"
if [[ $peer == 1 ]]; then
  theirs peer_title
  peer_stats=$(stats peer_title)
fi
row "menu / title" "$(stats menu)" "$peer_stats" "$before_stats"

# The summary: the slowest level against the peer, the peak RSS of all our runs, the median
# first frame of each side.
summary() {
  # Fields counted from the end of a row: the scene label may hold spaces.
  printf '%s\n' "${rows[@]}" | awk -v peer="$peer" '
    { ofps = $(NF-6); ratio = $(NF-4); orss = $(NF-3); ofirst = $(NF-1); pfirst = $NF }
    $1 == "level" {
      if (ofps != "-" && (min == "" || ofps + 0 < min + 0)) { min = ofps; at = $2 }
      if (ratio != "-" && (rmin == "" || ratio + 0 < rmin + 0)) rmin = ratio
      if (orss != "-" && orss + 0 > rss + 0) rss = orss
    }
    { if (ofirst != "-") ours[++no] = ofirst + 0; if (pfirst != "-") theirs[++nt] = pfirst + 0 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n ? (n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2) : "-"
    }
    END {
      printf "slowest level: %s fps (level %s)", min == "" ? "-" : min, at == "" ? "-" : at
      if (peer == 1) printf "; lowest ratio to the peer: %s (goal 2.00)", rmin == "" ? "-" : rmin
      printf "\npeak RSS of our level runs: %s MB (goal 64); first frame, median: ours %s s (goal 0.2)", rss == "" ? "-" : rss, median(ours, no)
      if (peer == 1) printf ", peer %s s", median(theirs, nt)
      printf "\n"
    }'
}
summary
if [[ -n "$before" ]]; then
  printf '%s\n' "${before_rows[@]}" | awk '
    { fps = $(NF-2); rss = $(NF-1); first = $NF }
    $1 == "level" { if (fps != "-" && (min == "" || fps + 0 < min + 0)) min = fps; if (rss != "-" && rss + 0 > peak + 0) peak = rss }
    { if (first != "-") f[++n] = first + 0 }
    END {
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (f[j] < f[i]) { t = f[i]; f[i] = f[j]; f[j] = t }
      printf "before: slowest level %s fps; peak RSS of its level runs %s MB; first frame, median %s s\n", min == "" ? "-" : min,
             peak == "" ? "-" : peak, n ? (n % 2 ? f[(n + 1) / 2] : (f[n / 2] + f[n / 2 + 1]) / 2) : "-"
    }'
fi
[[ -n "$keep" ]] && echo "logs and swap times: $keep"
exit 0
