#!/usr/bin/env bash
# The installed program: `cmake --install` into a scratch prefix gives the program folder,
# the links in bin/, a menu entry that desktop-file-validate accepts, icons, and file types
# that xdg-mime recognises by extension and by signature; the linked flnt runs.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in lib/foliant/foliant lib/foliant/flnt lib/foliant/Resource.so lib/foliant/libportico.so \
         lib/foliant/FLNT.INI lib/foliant/fonts.conf share/applications/foliant.desktop \
         share/mime/packages/foliant.xml share/icons/hicolor/48x48/apps/foliant.png \
         share/icons/hicolor/256x256/apps/foliant.png; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
ls "$prefix/lib/foliant/Layout/"*.dat > /dev/null || fail "no layouts"
[ "$(readlink "$prefix/bin/flnt")" = ../lib/foliant/flnt ] || fail "bin/flnt is not a link into lib/foliant"
[ "$(readlink "$prefix/bin/foliant")" = ../lib/foliant/foliant ] || fail "bin/foliant is not a link into lib/foliant"
# The icon is the size its folder says.
identify -format '%w %h' "$prefix/share/icons/hicolor/48x48/apps/foliant.png" | grep -qx '48 48' || fail "icon size"

desktop-file-validate "$prefix/share/applications/foliant.desktop" || fail "desktop-file-validate"

# The linked tool runs from the prefix, with its program folder found through the link.
version=$("$prefix/bin/flnt" --version)
[[ "$version" == "flnt "[0-9]* ]] || fail "flnt --version said \"$version\""
"$prefix/bin/flnt" new --format A4S12 "$work/book.flp" > /dev/null
"$prefix/bin/flnt" sets --format A4S12 --kind 0 > /dev/null

# File types, through the shared-mime-info database of the prefix alone.
export XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$work/nothing XDG_CURRENT_DESKTOP=
update-mime-database "$prefix/share/mime"
cp "$work/book.flp" "$work/renamed.dat"      # the signature alone
printf 'FLBGFM\002\000\000\000' > "$work/set.flb"
printf 'not a book' > "$work/fake.txt"
check() {
  local got
  got=$(xdg-mime query filetype "$1")
  [ "$got" = "$2" ] || fail "xdg-mime query filetype $(basename "$1"): \"$got\", expected \"$2\""
}
check "$work/book.flp" application/x-foliant-project
check "$work/renamed.dat" application/x-foliant-project
check "$work/set.flb" application/x-foliant-background-set
[ "$(xdg-mime query filetype "$work/fake.txt")" != application/x-foliant-project ] || fail "plain text taken for a project"
echo "install test passed"
