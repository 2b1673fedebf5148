#!/usr/bin/env bash
# Levels played in a real window under Xvfb with the mouse. First a new player's first level: its
# lesson and every difference clicked as the headless script taps them, the zooms done with the
# wheel. Then a player who won the first level (headless, by script) starts on the home screen,
# clicks play, clicks every difference of the second level (positions from a headless run's UI
# dump of the same level), then the win screen. Writes screenshots and the final UI dumps into
# OUT_DIR and fails when a win screen is not shown.
# Usage: tools/window-play-road.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$(mktemp -d)}"
bin="$build/bin/spotdiff"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 2; }
mkdir -p "$out"
rm -rf "$out/probe-data" "$out/data" "$out/first-data"

# Without a window manager SDL centres its window on the root window; `at` turns the game's screen
# pixels (1080 x 1920, y up) into root-window pixels.
read -r -d '' window_origin <<'SH' || true
read -r rw rh < <(xdpyinfo 2>/dev/null | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}' || echo "1400 2200")
ox=$(( (${rw:-1400} - 1080) / 2 )); oy=$(( (${rh:-2200} - 1920) / 2 ))
at() { echo "$(( ox + $1 )),$(( oy + 1920 - $2 ))"; }
SH
won() {  # the UI dump shows the win screen
  awk -v p='"path": "UIRoot/FixedRoot/SuccessView",' 'index($0,p){f=1} f&&/"alpha"/{print; exit}' "$1" | grep -q '"alpha": 1.0'
}

# The first level in the window: the headless script's taps and waits, its pinches as wheel turns
# (one notch is 0.1 of scale; a closing pinch turns the wheel back to rest).
python3 - "$root/app/tests/scripts/win-first-level.txt" > "$out/first-steps.txt" <<'PY'
import sys
for line in open(sys.argv[1]):
    w = line.split("#")[0].split()
    if not w:
        continue
    if w[0] == "tap":
        print("click %s %s" % (w[1], w[2]))
    elif w[0] == "wait":
        print("sleep %.2f" % (int(w[1]) / 60))
    elif w[0] == "pinch":
        d1, d2 = float(w[3]), float(w[4])
        print("wheel %s %s %d" % (w[1], w[2], round((d2 / d1 - 1) * 10) if d2 > d1 else -10))
        print("sleep 0.5")
PY
cat > "$out/first.sh" <<ROAD
#!/usr/bin/env bash
set -u
"$bin" --data-dir "$out/first-data" --log "$out/first-window.log" --dump-ui "$out/first-window.json" &
pid=\$!
sleep 14
$window_origin
input="python3 $root/tools/xtest-input.py"
while read -r kind a b c; do
  case \$kind in
    click) \$input click:\$(at "\$a" "\$b") ;;
    wheel) \$input wheel:\$(at "\$a" "\$b"),\$c ;;
    sleep) \$input sleep:\$a ;;
  esac
  [ "\$kind" = wheel ] && [ "\$c" -gt 0 ] && /usr/bin/import -window root "$out/first-window-zoomed.png"
done < "$out/first-steps.txt"
sleep 3
/usr/bin/import -window root "$out/first-window-win.png"
kill \$pid; wait \$pid
ROAD
chmod +x "$out/first.sh"
xvfb-run -a -s "-screen 0 1400x2200x24" "$out/first.sh" >/dev/null 2>&1 || true
won "$out/first-window.json" || { echo "the first level's win screen did not open in the window (see $out)"; exit 1; }

# The first level has no way out but its win.
"$bin" --headless --frames 1200 --data-dir "$out/data" --input "$root/app/tests/scripts/win-first-level.txt" >/dev/null 2>&1
cp -r "$out/data" "$out/probe-data"
# Where the differences of the second level sit on a 1080x1920 screen.
"$bin" --headless --frames 300 --data-dir "$out/probe-data" --input "$root/app/tests/scripts/tap-play-button.txt" \
  --dump-ui "$out/probe.json" >/dev/null 2>&1
python3 - "$out/probe.json" > "$out/diffs.txt" <<'PY'
import json, sys
taps = {}
def walk(o):
    parts = o.get("path", "").split("/")
    # A difference's hit area is the patch under its item.
    if parts[-1:] == ["Patch"] and parts[-4:-2] == ["Origin", "Diffs"] and parts[-2][4:].isdigit():
        x, y, w, h = o["rect"]
        taps[int(parts[-2][4:])] = (x + w / 2, y + h / 2)
    for child in o.get("children", []):
        walk(child)
for canvas in json.load(open(sys.argv[1]))["canvases"]:
    walk(canvas)
if not taps:
    sys.exit("no differences in the probe run")
for n in sorted(taps):
    print("%d %d" % taps[n])
PY

cat > "$out/road.sh" <<ROAD
#!/usr/bin/env bash
set -u
"$bin" --data-dir "$out/data" --log "$out/window.log" --dump-ui "$out/window.json" &
pid=\$!
sleep 14
$window_origin
input="python3 $root/tools/xtest-input.py"
/usr/bin/import -window root "$out/window-home.png"
\$input click:\$(at 540 630) sleep:5
n=0
while read -r x y; do
  \$input click:\$(at "\$x" "\$y") sleep:0.8
  n=\$((n + 1))
  [ \$n -eq 4 ] && /usr/bin/import -window root "$out/window-mid.png"
done < "$out/diffs.txt"
sleep 5
/usr/bin/import -window root "$out/window-win.png"
kill \$pid; wait \$pid
ROAD
chmod +x "$out/road.sh"
xvfb-run -a -s "-screen 0 1400x2200x24" "$out/road.sh" >/dev/null 2>&1 || true
won "$out/window.json" || { echo "the second level's win screen did not open in the window (see $out)"; exit 1; }
echo "both win screens opened; screenshots in $out"
