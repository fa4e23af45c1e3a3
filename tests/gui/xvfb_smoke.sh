#!/usr/bin/env bash
# Starts the real editor under a virtual X server with a fresh home folder, walks the way a
# user does (start screen, New, a format, cover, pages, back to the cover and to the start
# screen), keeps a screenshot of every screen, and closes it with its own Close button.
#
#   xvfb_smoke.sh PATH/TO/foliant SCREENSHOT_DIR
#
# Exit 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

program=$1
shots=$2
for tool in Xvfb xdpyinfo xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
mkdir -p "$shots"
home=$(mktemp -d)
chmod 700 "$home"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # Let the server go completely, so that the next run does not meet its display.
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; cat "$home/out.log" "$home/xvfb.log" >&2 2>/dev/null; exit 1; }

# A display number of our own, reported by the server itself. A server that reports a number
# but does not answer on it (a display left over from a server still shutting down) is
# replaced by a fresh one.
start_xvfb() {
  rm -f "$home/display"
  exec 5>"$home/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  for _ in $(seq 100); do grep -q '^[0-9][0-9]*$' "$home/display" 2>/dev/null && break; sleep 0.1; done
  grep -q '^[0-9][0-9]*$' "$home/display" || return 1
  export DISPLAY=":$(head -n1 "$home/display")"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}
start_program() {
  HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
    PORTICO_CONNECTION=offline \
    QT_QPA_PLATFORM=xcb "$program" >"$home/out.log" 2>&1 &
  app_pid=$!
}
# The program is started on a fresh server again when it could not reach the display at all
# (a display number that another server was still giving up); anything else is a failure.
started=""
for _ in 1 2 3; do
  if ! start_xvfb; then stop_xvfb; continue; fi
  start_program
  sleep 1
  if kill -0 "$app_pid" 2>/dev/null || ! grep -q 'could not connect to display' "$home/out.log"; then
    started=1
    break
  fi
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  stop_xvfb
done
[ -n "$started" ] || fail "the program could not reach an X server"

# The visible window of a given size whose name matches; its id.
find_window() {
  local name=$1 size=$2 id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
      if xdotool getwindowgeometry "$id" | grep -q "Geometry: $size"; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
origin() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.8; }
shot() { /usr/bin/import -window "$1" "$shots/$2"; }
# Pixel spread of a screenshot: a blank or one-coloured window has almost none.
spread() { /usr/bin/convert "$1" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:; }
differs() { local n; n=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1 || true); [ "${n%%.*}" -gt 20000 ]; }

# Takes screenshots of a window until it shows something else than an earlier one (the
# program may be slow under a sanitizer); false when it does not change within 10 seconds.
shot_changed() {
  local window=$1 earlier=$2 name=$3
  for _ in $(seq 30); do
    shot "$window" "$name"
    differs "$shots/$earlier" "$shots/$name" && return 0
    sleep 0.3
  done
  return 1
}

frame=$(find_window 'Foliant' 800x600) || fail "no main window"
read -r fx fy < <(origin "$frame")
# A click closes the splash window that stands over the middle of the screen.
click 640 512
# On a busy machine the first paint may come late: look again for up to 10 seconds.
for _ in $(seq 30); do
  shot "$frame" start.png
  [ "$(spread "$shots/start.png")" -gt 40 ] && break
  sleep 0.3
done
[ "$(spread "$shots/start.png")" -gt 40 ] || fail "the start screen looks blank"

# New: the new-book dialog, then A4 with 12 pages. A click that came while the splash was
# still closing is repeated.
dialog=""
for _ in 1 2 3; do
  click $((fx + 689 + 52)) $((fy + 552 + 20))
  dialog=$(find_window '.' 550x410) && break
done
[ -n "$dialog" ] || fail "no new-book dialog"
read -r dx dy < <(origin "$dialog")
shot "$dialog" newbook.png
click $((dx + 381 + 75)) $((dy + 63 + 12))
shot_changed "$frame" start.png cover.png || fail "New did not lead to the cover view"

# EditPage, then EditCover, then Start.
click $((fx + 645 + 68)) $((fy + 525 + 16))
shot_changed "$frame" cover.png pages.png || fail "EditPage did not lead to the page view"
click $((fx + 210 + 68)) $((fy + 525 + 16))
shot_changed "$frame" pages.png cover-again.png || fail "EditCover did not lead back"
click $((fx + 210 + 68)) $((fy + 525 + 16))
shot_changed "$frame" cover-again.png start-again.png || fail "Start did not lead back"

# The Close title button ends the program, which saves its placement.
click $((fx + 800 - 19 + 8)) $((fy + 4 + 8))
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not end"; fi
wait "$app_pid" || fail "the program ended with $?"
app_pid=""
grep -q '^WIDTH=800' "$home/share/FLNT/FLNT.INI" || fail "no placement saved"
grep -q "^LEFT=$fx" "$home/share/FLNT/FLNT.INI" || fail "wrong placement saved"
echo "screenshots in $shots"
