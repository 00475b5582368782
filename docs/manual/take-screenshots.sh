#!/bin/bash
# Retakes the pictures of the manual from the running program under Xvfb.
# Needs Xvfb, xdotool and ImageMagick; the program must be built first:
#   cmake -S . -B build -G Ninja && ninja -C build varuno
#   docs/manual/take-screenshots.sh [BUILD_DIR] [PLAN.spt]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
PLAN=$(realpath "${2:-$ROOT/examples/foundation.spt}")
OUT=$ROOT/docs/manual/images
TMP=$(mktemp -d)
mkdir -p "$OUT"

export DISPLAY=:97
Xvfb $DISPLAY -screen 0 1280x800x24 >/dev/null 2>&1 &
XVFB=$!
APPPID=
trap 'kill $APPPID $XVFB 2>/dev/null || true; rm -rf "$TMP"' EXIT
sleep 1

cd "$BUILD/src/app"
rm -f data/menu.ini  # the default menu colours
./varuno "$PLAN" >"$TMP/log" 2>&1 &
APPPID=$!
sleep 0.5
import -window root "$TMP/start.png"
convert "$TMP/start.png" -crop 420x260+430+270 +repage "$OUT/start.png"
sleep 2.5
W=$(xdotool search --name "Varuno智能" | head -1)
focus() { xdotool windowfocus "$W"; sleep 0.3; }
# Chart view: the document fills the area ("横向平铺" with one window); the
# example's day width already keeps its names clear of each other.
focus; xdotool key alt+w; sleep 0.3; xdotool key Down Return; sleep 0.5
xdotool mousemove 700 500; sleep 0.5
import -window root "$OUT/main.png"
focus; xdotool key alt+v; sleep 0.5
import -window root "$TMP/menu.png"
convert "$TMP/menu.png" -crop 520x260+0+0 +repage "$OUT/menu-view.png"
xdotool key Escape Escape; sleep 0.3
# The two views, trimmed to the chart.
focus; xdotool key alt+v; sleep 0.3; xdotool key t; sleep 1
import -window root "$TMP/v1.png"
focus; xdotool key alt+v; sleep 0.3; xdotool key l; sleep 1
import -window root "$TMP/v2.png"
for v in 1 2; do
  convert "$TMP/v$v.png" -crop 1210x670+64+92 +repage -bordercolor white -border 1 -fuzz 5% -trim +repage \
    -bordercolor white -border 16 "$OUT/view$v.png"
done
# "菜单风格..." is the last item of the view menu.
focus; xdotool key alt+v; sleep 0.3; xdotool key Up Return; sleep 0.8
import -window "$(xdotool search --name "菜单风格设置" | head -1)" "$OUT/menustyle.png"
xdotool key Escape; sleep 0.4
# A new plan opens the project overview.
focus; xdotool key ctrl+n; sleep 1.2
D=$(xdotool search --name "项目概况" | head -1)
xdotool key ctrl+a; xdotool type --delay 30 "某办公楼基础工程"; xdotool key Tab; sleep 0.4
import -window "$D" "$OUT/overview.png"
xdotool key Escape; sleep 0.3
echo "pictures written to $OUT"
