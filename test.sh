#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the code's formatting, the full build
# with warnings as errors (core, widgets, programs, whole-program runs under Xvfb), then the core
# tests again under address, leak and undefined-behaviour sanitizers, and the tests that draw a
# page in bands on several threads under the thread sanitizer.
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

# What this script starts, it stops again.
xvfb_pid=""
cupsd_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Whole-program tests need a display: start our own virtual one unless one is given.
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:97
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi

# Printing is tested on a PDF printer (cups-pdf writes each job to ~/PDF): start the print
# service for this run unless one is running (without systemd the package leaves it stopped),
# add the printer "PDF" when missing, and make it the default when there is none.
scheduler_up() { lpstat -r 2>/dev/null | grep -q 'scheduler is running'; }
if [ -x /usr/sbin/cupsd ] && command -v lpadmin >/dev/null; then
  if ! scheduler_up; then
    /usr/sbin/cupsd -f >/dev/null 2>&1 &
    cupsd_pid=$!
    for _ in $(seq 100); do scheduler_up && break; sleep 0.1; done
  fi
  if scheduler_up; then
    if ! lpstat -v PDF >/dev/null 2>&1; then
      lpadmin -p PDF -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null \
        || echo "Could not add the PDF printer; the printing tests will be skipped."
    fi
    if ! lpstat -d 2>/dev/null | grep -q '^system default destination:'; then
      lpadmin -d PDF 2>/dev/null || true
    fi
  else
    echo "The print service did not start; the printing tests will be skipped."
  fi
fi

status=0
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600) || status=1
# The Debian package installs and runs (skipped where packages cannot be installed).
bash scripts/deb_check.sh build || status=1

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSARY_SANITIZE=ON -DTESSARY_UI=OFF \
  -DTESSARY_BENCH=OFF -DTESSARY_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
# Leaks are reported; tests/lsan.supp names the few that belong to the libraries below us.
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 \
  LSAN_OPTIONS="suppressions=$PWD/../tests/lsan.supp:print_suppressions=0" \
  ctest --output-on-failure -j"$jobs" -L core --timeout 600) || status=1

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTESSARY_TSAN=ON -DTESSARY_UI=OFF \
  -DTESSARY_BENCH=OFF -DTESSARY_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs" --target test_base test_document test_editor test_render test_output
# tests/tsan.supp names the races the sanitizer cannot judge inside the Qt libraries.
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/../tests/tsan.supp" \
  ctest --output-on-failure -j"$jobs" -L core -R 'BandDrawing|PageCache|ThinStroke|DrawingFileRead|PngWriter|UndoHistory|ParallelTasks' \
  --timeout 600) || status=1

exit $status
