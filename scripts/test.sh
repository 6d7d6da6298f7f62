#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test. The window tests need a display:
# without one they run under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-test-display
cmake --preset ci >/dev/null
cmake --build --preset ci
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset ci -j "$(nproc)"
fi
exec ctest --preset ci -j "$(nproc)"
