#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the full build (core, widgets, programs,
# whole-program runs under Xvfb), then the core tests again under address and undefined-behaviour
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

jobs=2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_BENCH=ON >/dev/null
cmake --build build -j"$jobs"

# Whole-program tests need a display: start our own virtual one unless one is given.
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
  sleep 1
fi

status=0
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600) || status=1

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON -DTESSARY_UI=OFF \
  -DTESSARY_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" -L core \
  --timeout 600) || status=1

exit $status
