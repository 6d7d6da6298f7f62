#!/usr/bin/env bash
# Builds everything twice and runs every test in both builds:
#   ci    warnings as errors, optimised (build/ci)
#   asan  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (build/asan); any report
#         fails the test it came from (the options are in the asan test preset, CMakePresets.json)
# then the code that runs on more than one thread once more:
#   tsan  ThreadSanitizer (build/tsan): only the remote configuration's test executable and the
#         platform it needs are built, and only its tests run; any report fails its test
# Every suite runs even when an earlier one fails; the exit status is non-zero when either build or
# either suite failed. The window tests need a display: without one they run under a virtual
# X server. HM_JOBS sets how many compiles and tests run at once (default: one per CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-test-display

jobs="${HM_JOBS:-$(nproc)}"
display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1920x1080x24")
fi

started=$SECONDS
timings=()
failed=()
# step LABEL COMMAND...: runs the command, notes how long it took and whether it failed.
step() {
  local label="$1" begin=$SECONDS status=0
  shift
  echo "== $label"
  "$@" || status=$?
  timings+=("$(printf '%-12s %4ds%s' "$label" $((SECONDS - begin)) "$([[ $status -eq 0 ]] || echo "  FAILED ($status)")")")
  [[ $status -eq 0 ]] || failed+=("$label")
  return $status
}

for preset in ci asan tsan; do
  if step "$preset build" bash -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset -j $jobs"; then
    step "$preset tests" "${display[@]}" ctest --preset "$preset" -j "$jobs" || true
  fi
done

echo "== Summary"
printf '%s\n' "${timings[@]}"
printf '%-12s %4ds\n' "total" $((SECONDS - started))
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All builds and tests passed."
