#!/usr/bin/env bash
# A new user's way through the editor under a virtual X server, mouse and keyboard only:
# start, New, a 12-page A4 book, Read on the cover with the photos of a folder, EditPage, the
# next spread, Read there, drag a photo, resize it, Undo, Save under a name, back to the start
# screen, Load the book again, and SendData to a print service on loopback. Afterwards the
# saved book is read with `flnt info` and the service's own parser reports what arrived.
# A screenshot of every step is kept.
#
#   xvfb_walkthrough.sh PATH/TO/foliant SCREENSHOT_DIR
#
# Exit 77 (skipped) where Xvfb, xdotool or ImageMagick are missing.
set -euo pipefail

program=$1
shots=$2
bin=$(dirname "$program")
here=$(cd "$(dirname "$0")" && pwd)
peer_script="$here/../upload/http_peer.py"
for tool in Xvfb xdpyinfo xdotool /usr/bin/import /usr/bin/convert python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: skipped"; exit 77; }
done
mkdir -p "$shots"
home=$(mktemp -d)
chmod 700 "$home"
xvfb_pid="" app_pid="" peer_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$home/out.log" "$home/share/FLNT/FLNT.INI" "$home/peer.out" >&2 2>/dev/null; ls "$home/server" >&2 2>/dev/null; exit 1; }

# The photos, in a folder of their own.
mkdir -p "$home/photos" "$home/server" "$home/bin" "$home/share/FLNT"
for i in 1 2 3; do
  /usr/bin/convert -size 1200x800 "gradient:#3a7bd5-#f4d35e" -fill "#c0392b" -draw "circle $((300 * i)),400 $((300 * i + 120)),400" \
    "$home/photos/photo$i.jpg"
done
# The desktop's opener (records the order page).
printf '#!/bin/sh\necho "$1" >>"%s/opened"\n' "$home" >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"
printf '[SERVER]\r\nADDRESS=order.example\r\nSITENO=S12\r\nHOSTNAME=upload.example\r\n[OPTION]\r\nUSEPROXY=1\r\nADDRESS=127.0.0.1\r\nPORT=%s\r\nANICOUNT=4\r\n' \
  1 >"$home/share/FLNT/FLNT.INI"

exec 5>"$home/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do grep -q '^[0-9][0-9]*$' "$home/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$home/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

HOME="$home" XDG_DATA_HOME="$home/share" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
  PATH="$home/bin:$PATH" PORTICO_CONNECTION=offline QT_QPA_PLATFORM=xcb \
  "$program" -PLUGIN "$home/photos" >"$home/out.log" 2>&1 &
app_pid=$!

find_window() {
  local name=$1 size=$2 id
  for _ in $(seq 100); do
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
shot() { /usr/bin/import -window root "$shots/$1"; }
# The bounding box "x y w h" of the pixels of one colour inside a region of a screenshot.
box_of() {
  local file=$1 colour=$2 region=$3
  /usr/bin/convert "$file" -crop "$region" +repage -fill white +opaque "$colour" -fill black -opaque "$colour" \
    -negate -trim -format '%X %Y %w %h\n' info: | sed 's/+//g'
}
# A modal dialog that is not the frame: the newest visible window of another size.
dialog_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -n1)
    if [ -n "$id" ] && [ "$id" != "$frame" ] && ! xdotool getwindowgeometry "$id" | grep -q "Geometry: 800x600"; then
      echo "$id"; return 0
    fi
    sleep 0.1
  done
  return 1
}

frame=$(find_window 'Foliant' 800x600) || fail "no main window"
read -r fx fy < <(origin "$frame")
click 640 512  # the splash
sleep 1
shot 01-start.png

# New: A4, 12 pages.
click $((fx + 689 + 52)) $((fy + 552 + 20))
dialog=$(find_window '.' 550x410) || fail "no new-book dialog"
read -r dx dy < <(origin "$dialog")
click $((dx + 381 + 75)) $((dy + 63 + 12))
sleep 1
shot 02-cover.png

# Read on the cover: the browser opens on the folder of the command line; Ctrl+A, Enter.
click $((fx + 10 + 30)) $((fy + 69 + 20))
sleep 2
key ctrl+a
shot 03-browser.png
key Return
sleep 1
shot 04-cover-photos.png

# EditPage, then the next spread by the arrow key.
click $((fx + 645 + 68)) $((fy + 525 + 16))
sleep 1
key Right
sleep 1
shot 05-spread.png
# The canvas: its black outline inside the canvas area.
read -r cx cy cw ch < <(box_of "$shots/05-spread.png" black "$((558))x$((420))+$((fx + 217))+$((fy + 86))")
[ -n "$cw" ] || fail "no canvas outline"
cx=$((fx + 217 + cx + 1)); cy=$((fy + 86 + cy + 1))
echo "canvas at $cx,$cy size $cw x $ch"

# Read on the spread.
click $((fx + 10 + 30)) $((fy + 69 + 20))
sleep 2
key ctrl+a
key Return
sleep 1
shot 06-spread-photos.png

# Drag a photo (they lie at the page's top-left corner) to the right and down.
x0=$((cx + 20)); y0=$((cy + 20))
xdotool mousemove $x0 $y0; sleep 0.3
xdotool mousedown 1; sleep 0.2
for s in 1 2 3 4 5 6; do xdotool mousemove $((x0 + 15 * s)) $((y0 + 10 * s)); sleep 0.1; done
xdotool mouseup 1; sleep 0.8
shot 07-dragged.png
# Its red outline: the selected photo.
read -r rx ry rw rh < <(box_of "$shots/07-dragged.png" red "${cw}x${ch}+${cx}+${cy}")
[ -n "$rw" ] || fail "no selection outline after the drag"
# Resize it by its bottom-right corner.
bx=$((cx + rx + rw - 2)); by=$((cy + ry + rh - 2))
xdotool mousemove $bx $by; sleep 0.3
xdotool mousedown 1; sleep 0.2
for s in 1 2 3 4; do xdotool mousemove $((bx + 12 * s)) $((by + 4 * s)); sleep 0.1; done
xdotool mouseup 1; sleep 0.8
shot 08-resized.png
read -r _ _ rw2 _ < <(box_of "$shots/08-resized.png" red "${cw}x${ch}+${cx}+${cy}")
[ "${rw2:-0}" -gt "$rw" ] || fail "the resize did not grow the photo ($rw -> ${rw2:-none})"
# Undo takes the resize back.
key ctrl+z
shot 09-undone.png
read -r _ _ rw3 _ < <(box_of "$shots/09-undone.png" red "${cw}x${ch}+${cx}+${cy}")

# Save under a name: the save dialog takes the name and Enter.
click $((fx + 500 + 68)) $((fy + 525 + 16))
sleep 1
dialog=$(dialog_window) || fail "no save dialog"
xdotool type --delay 50 "walkthrough"
shot 10-save.png
key Return
sleep 1

# EditCover, Start: the start screen again without a question (the book is saved).
click $((fx + 210 + 68)) $((fy + 525 + 16))
click $((fx + 210 + 68)) $((fy + 525 + 16))
sleep 1
shot 11-start-again.png

# Load: the open dialog lists the book; Enter opens it.
click $((fx + 471 + 52)) $((fy + 552 + 20))
sleep 1
dialog=$(dialog_window) || fail "no open dialog"
read -r dx dy < <(origin "$dialog")
click $((dx + 120)) $((dy + 65))
shot 12-open.png
key Return
sleep 1
shot 13-loaded.png

# The print service (it serves for a minute), its port in the settings.
printf '<html><ORDERURL>http://order.example/o/42</ORDERURL></html>' >"$home/server/answer.html"
python3 "$peer_script" order --report "$home/server" --body-file "$home/server/answer.html" >"$home/peer.out" &
peer_pid=$!
for _ in $(seq 50); do grep -q '^PORT ' "$home/peer.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^PORT //p' "$home/peer.out")
[ -n "$port" ] || fail "the print service did not start"
# The program seeds its settings from its template at the first start: the service's
# sections are written now, the other sections kept.
python3 - "$home/share/FLNT/FLNT.INI" "$port" <<'PY'
import sys
path, port = sys.argv[1], sys.argv[2]
kept, skip = [], False
for line in open(path, encoding="cp932", newline="").read().splitlines():
    if line.startswith("["):
        skip = line.strip() in ("[SERVER]", "[OPTION]")
    if not skip:
        kept.append(line)
kept += ["[SERVER]", "ADDRESS=order.example", "SITENO=S12", "HOSTNAME=upload.example",
         "[OPTION]", "USEPROXY=1", "ADDRESS=127.0.0.1", "PORT=" + port, "ANICOUNT=4"]
open(path, "w", encoding="cp932", newline="").write("\r\n".join(kept) + "\r\n")
PY

# EditPage, SendData: the check before ordering (Enter takes its preferred answer), the
# question about saving first (Escape: no), the pages, the upload and the order page.
click $((fx + 645 + 68)) $((fy + 525 + 16))
sleep 1
click $((fx + 645 + 68)) $((fy + 525 + 16))
sleep 1
shot 14-send.png
# The check's window comes first and answers Enter with its preferred choice (send); then
# the question about saving first answers Escape with No.
for n in 1 2 3; do
  [ -f "$home/opened" ] && break
  if id=$(dialog_window 2>/dev/null); then
    shot "15-question-$n.png"
    if [ "$n" = 1 ]; then key Return; else key Escape; fi
  fi
  sleep 1
done
for _ in $(seq 100); do [ -f "$home/opened" ] && break; sleep 0.2; done
shot 16-sent.png
[ -f "$home/opened" ] || fail "no order page was opened"
grep -q 'http://order.example/o/42' "$home/opened" || fail "wrong order page: $(cat "$home/opened")"

# The saved book and what the service received.
book=$(find "$home" -name walkthrough.flp | head -n1)
[ -n "$book" ] || fail "the book was not saved"
"$bin/flnt" info "$book" | tee "$shots/flnt-info.txt"
grep -q 'complete 1' "$home/server/report.txt" || fail "the upload was not complete"
[ "$(grep -c '^file ' "$home/server/report.txt")" -eq 13 ] || fail "not every page arrived"
cp "$home/server/report.txt" "$shots/service-report.txt"
echo "walkthrough done; screenshots in $shots"
