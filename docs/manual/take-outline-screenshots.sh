#!/bin/bash
# Retakes the pictures of the outline page (outline.html) from the running
# program under Xvfb, on the residential example drawn from its schedule
# table (whose "分部" column gives the outline folders).
# Needs Xvfb, xdotool and ImageMagick; build varuno and varuno-cli first:
#   docs/manual/take-outline-screenshots.sh [BUILD_DIR] [DISPLAY_NUMBER]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
OUT=$ROOT/docs/manual/images
TMP=$(mktemp -d)
mkdir -p "$OUT"

"$BUILD/src/cli/varuno-cli" import "$ROOT/examples/residential-schedule.csv" -o "$TMP/residential.spt" >/dev/null

export DISPLAY=:${2:-16}
Xvfb $DISPLAY -screen 0 1600x1000x24 >/dev/null 2>&1 &
XVFB=$!
APPPID=
trap 'kill $APPPID $XVFB 2>/dev/null || true; rm -rf "$TMP"' EXIT
sleep 1

cd "$BUILD/src/app"
./varuno "$TMP/residential.spt" >"$TMP/log" 2>&1 &
APPPID=$!
sleep 3
W=$(xdotool search --name "Varuno智能" | head -1)
focus() { xdotool windowfocus "$W"; sleep 0.3; }
# One document filling the area ("横向平铺").
focus; xdotool key alt+w; sleep 0.3; xdotool key Down Return; sleep 0.6
# "大纲级别状态(&T)" shows the outline; a folder is selected.
focus; xdotool key t; sleep 1.5
xdotool mousemove 150 247 click 1; sleep 0.5
import -window root "$TMP/outline.png"
convert "$TMP/outline.png" -crop 1240x560+55+70 +repage "$OUT/outline-panel.png"
# A region dragged over the first works offers them ("大纲级别").
xdotool mousemove 500 300 mousedown 1 sleep 0.2 mousemove 600 330 sleep 0.2 mousemove 720 350 sleep 0.3 mouseup 1
sleep 1.5
D=$(xdotool search --name "^大纲级别$" | head -1)
import -window "$D" "$OUT/outline-add.png"
xdotool key Escape; sleep 0.5
# "根据分组查看" (the fifth item of the view menu), grouped by person in charge.
focus; xdotool key alt+v; sleep 0.5; xdotool key Down Down Down Down Return; sleep 1
xdotool mousemove 78 191 click 1; sleep 0.8
import -window root "$TMP/group.png"
convert "$TMP/group.png" -crop 760x900+55+70 +repage "$OUT/grouping-panel.png"
echo "pictures written to $OUT"
