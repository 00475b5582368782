#!/usr/bin/env bash
# Builds Varuno (Release) and runs it on a plan. Without a display, or until
# the desktop program is built, the headless varuno-cli shows the plan.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
varuno_install_deps
BUILD_DIR=${BUILD_DIR:-build-release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARUNO_TESTS=OFF -DVARUNO_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
CLI="$BUILD_DIR/src/cli/varuno-cli"
GUI="$BUILD_DIR/src/app/varuno"
PLAN=${1:-}
if [ -z "$PLAN" ]; then
  for candidate in examples/residential.spt examples/foundation.spt; do
    if [ -f "$candidate" ]; then PLAN=$candidate; break; fi
  done
fi
if [ -x "$GUI" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$GUI" ${PLAN:+"$PLAN"}
fi
if [ -z "$PLAN" ]; then
  echo "No plan given and no example found. Usage: ./run.sh PLAN.spt"
  exec "$CLI" --help
fi
if "$CLI" --help | grep -q '^  compute'; then
  echo "== varuno-cli compute $PLAN --table"
  exec "$CLI" compute "$PLAN" --table
fi
echo "== varuno-cli dump $PLAN"
exec "$CLI" dump "$PLAN"
