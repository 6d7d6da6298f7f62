#!/usr/bin/env bash
# Frames per second of the real window at 1280×720, vsync off: the minimal level and a field of
# 3,000 boxes. Builds the release preset and runs under a virtual X server when there is no
# display. Usage: bench/window_gbench.sh [extra Google Benchmark flags]
# (bench/window_fps.sh is the side-by-side table with the peer game.)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target hm_bench
run=(build/release/bench/hm_bench --benchmark_filter=Window_ "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
fi
exec "${run[@]}"
