#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the code's formatting, the full build
# with warnings as errors (core, widgets, programs, whole-program runs under Xvfb), then the core
# tests again under address, leak and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh

# The code is as the repository's own style formats it.
if [ -d .git ] || git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi

jobs=2
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_BENCH=ON -DTESSARY_WERROR=ON >/dev/null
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
  -DTESSARY_BENCH=OFF -DTESSARY_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
# Leaks are reported; tests/lsan.supp names the few that belong to the libraries below us.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp:print_suppressions=0" \
  ctest --output-on-failure -j"$jobs" -L core --timeout 600) || status=1

exit $status
