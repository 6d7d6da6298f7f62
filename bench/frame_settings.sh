#!/usr/bin/env bash
# Milliseconds a frame of the real window at 1280×720 (vsync off) for each anti-aliasing mode and
# render scale, interleaved round by round so that a shared machine's load falls on all of them
# alike. Each run plays LEVEL with the bot for FRAMES frames; the level's loading (about 10 frames)
# is taken off. Prints each run, then the medians and each mode's median ratio to "off" in the
# same round. Runs under a virtual X server when there is no display.
# Usage: bench/frame_settings.sh [ROUNDS=4] [LEVEL=3] [FRAMES=400] [BINARY=build/release/hedra-maze]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-4} level=${2:-3} frames=${3:-400} binary=${4:-build/release/hedra-maze}
if [[ ! -x "$binary" ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target hedra-maze
fi
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
modes=("off|--aa off" "fxaa|--aa fxaa" "msaa2|--aa msaa2" "msaa4|--aa msaa4" "scale75|--aa off --render-scale 0.75"
       "fxaa_scale75|--aa fxaa --render-scale 0.75")
display=()
[[ -z "${DISPLAY:-}" ]] && display=(xvfb-run -a -s "-screen 0 1280x720x24")
results=$(mktemp)
for round in $(seq 1 "$rounds"); do
  for mode in "${modes[@]}"; do
    label=${mode%%|*}
    read -r -a args <<<"${mode#*|}"
    line=$("${display[@]}" "$binary" --store "$store/prefs.sqlite" --level "$level" --bot --frames "$frames" --no-vsync \
             --windowed 1280x720 "${args[@]}" 2>&1 | grep "frames in" || true)
    seconds=$(sed -n 's/.*frames in \(.*\) s (.*/\1/p' <<<"$line")
    [[ -z "$seconds" ]] && { echo "$round $label: no frame count in the output" >&2; continue; }
    ms=$(awk -v s="$seconds" -v f="$frames" 'BEGIN { printf "%.2f", (s - 0.45) / (f - 10) * 1000 }')
    echo "$round $label $ms" | tee -a "$results"
  done
done
python3 - "$results" <<'EOF'
import collections, statistics, sys
rounds = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    r, label, ms = line.split()
    rounds[r][label] = float(ms)
labels = list(dict.fromkeys(l for r in rounds.values() for l in r))
for label in labels:
    times = [r[label] for r in rounds.values() if label in r]
    ratios = [r[label] / r["off"] for r in rounds.values() if label in r and "off" in r]
    ratio = f"x{statistics.median(ratios):.2f} of off" if ratios else ""
    print(f"{label:14s} median {statistics.median(times):6.2f} ms a frame  {ratio}")
EOF
rm -f "$results"
