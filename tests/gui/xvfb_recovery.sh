#!/usr/bin/env bash
# The editor killed with SIGKILL after an edit and after the autosave interval: the next start
# offers the recovery copy, Enter recovers it, the cover shows the photos again, and a clean
# exit removes the copy. The interval is shortened through FOLIANT_AUTOSAVE_SECONDS.
#
#   xvfb_recovery.sh PATH/TO/foliant SCREENSHOT_DIR
#
# Exit 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

program=$1
shots=$2
bin=$(dirname "$program")
for tool in Xvfb xdpyinfo xdotool /usr/bin/import /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
mkdir -p "$shots"
home=$(mktemp -d)
chmod 700 "$home"
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$home/out.log" >&2 2>/dev/null; ls -la "$home/share/FLNT/.recovery" >&2 2>/dev/null; exit 1; }

mkdir -p "$home/photos"
for i in 1 2 3; do
  /usr/bin/convert -size 900x600 "gradient:#2e8b57-#f4d35e" -fill "#8e44ad" -draw "circle $((220 * i)),300 $((220 * i + 90)),300" \
    "$home/photos/photo$i.jpg"
done

# A display of our own; a server that reports a number but does not answer on it, or that
# dies at once (the number of a server still shutting down), is replaced by a fresh one.
start_xvfb() {
  rm -f "$home/display"
  exec 5>"$home/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$home/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  for _ in $(seq 100); do grep -q '^[0-9][0-9]*$' "$home/display" 2>/dev/null && break; sleep 0.1; done
  grep -q '^[0-9][0-9]*$' "$home/display" || return 1
  export DISPLAY=":$(head -n1 "$home/display")"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 0.5
  kill -0 "$xvfb_pid" 2>/dev/null && xdpyinfo >/dev/null 2>&1
}
for _ in 1 2 3; do
  start_xvfb && break
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done
[ -n "$xvfb_pid" ] || fail "no X server"

start_program() {
  HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
    XDG_CACHE_HOME="$home/cache" PORTICO_CONNECTION=offline FOLIANT_AUTOSAVE_SECONDS=2 QT_QPA_PLATFORM=xcb \
    "$program" -PLUGIN "$home/photos" >>"$home/out.log" 2>&1 &
  app_pid=$!
}
find_window() {
  local name=$1 size=$2 id
  for _ in $(seq 150); do
    for id in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
      if [ -z "$size" ] || xdotool getwindowgeometry "$id" | grep -q "Geometry: $size"; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
origin() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.8; }
key() { xdotool key "$@"; sleep 0.8; }
shot() { /usr/bin/import -window "$1" "$shots/$2"; }
copy="$home/share/FLNT/.recovery/recovery.flp"

# First run: New (A4, 12 pages), Read on the cover with the folder's photos.
start_program
frame=$(find_window 'Foliant' 800x600) || fail "no main window"
read -r fx fy < <(origin "$frame")
click 640 512  # the splash
sleep 1
click $((fx + 689 + 52)) $((fy + 552 + 20))
dialog=$(find_window '.' 550x410) || fail "no new-book dialog"
read -r dx dy < <(origin "$dialog")
click $((dx + 381 + 75)) $((dy + 63 + 12))
sleep 1
click $((fx + 10 + 30)) $((fy + 69 + 20))
find_window '写真を選ぶ' '' >/dev/null || fail "no image browser"
sleep 2  # its list takes the focus and fills
key ctrl+a
key Return
sleep 1
shot "$frame" 01-edited.png
# The interval is up within a few seconds; the copy appears.
for _ in $(seq 150); do [ -s "$copy" ] && break; sleep 0.2; done
[ -s "$copy" ] || fail "no recovery copy after the interval"
sleep 2  # the copy is replaced atomically; let a write in progress end
kill -0 "$xvfb_pid" 2>/dev/null || fail "the X server ended"
"$bin/flnt" info "$copy" >"$shots/copy-info.txt" || fail "the recovery copy does not read"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# Second run: the offer, Enter recovers; the cover shows the photos again.
start_program
offer=$(find_window '復元' '') || fail "no recovery offer"
shot "$offer" 02-offer.png
xdotool windowactivate --sync "$offer" 2>/dev/null || true
key Return
frame=$(find_window 'Foliant' 800x600) || fail "no main window after recovery"
sleep 2
shot "$frame" 03-recovered.png
# The cover of the recovered book looks as it did before the kill.
diff=$(/usr/bin/compare -metric AE -fuzz 10% "$shots/01-edited.png" "$shots/03-recovered.png" null: 2>&1 || true)
[ "${diff%%.*}" -lt 20000 ] || fail "the recovered cover differs from the edited one ($diff pixels)"

# A clean exit (the close button, then Yes to leaving without saving) removes the copy.
read -r fx fy < <(origin "$frame")
click $((fx + 800 - 19 + 8)) $((fy + 4 + 8))
key Return
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$app_pid" 2>/dev/null && fail "the editor did not end"
app_pid=""
[ ! -e "$copy" ] || fail "the recovery copy is still there after a clean exit"
echo "recovery walkthrough done; screenshots in $shots"
