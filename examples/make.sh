#!/usr/bin/env bash
# Rebuilds the example plans with Varuno's own tools: the JSON sources come
# from tools/make_examples.py, varuno-cli converts and computes them, and the
# large plan is generated.
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=${CLI:-build/src/cli/varuno-cli}
python3 tools/make_examples.py examples
for name in foundation residential; do
  "$CLI" convert "examples/$name.json" "/tmp/varuno-$name.spt"
  "$CLI" compute "/tmp/varuno-$name.spt" -o "examples/$name.spt" >/dev/null
done
"$CLI" generate --works 2000 --seed 2026 --compute -o examples/large.spt
