#!/usr/bin/env bash
# The Debian package: cpack -G DEB makes it with computed dependencies; unpacked into a
# scratch root with dpkg -x, its flnt runs from there.
#   deb_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log") ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libjpeg62-turbo libcairo2 libcurl4 fonts-ipafont-gothic; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb -c "$deb")
[[ "$contents" == *./usr/share/applications/foliant.desktop* ]] || fail "no menu entry in the package"

dpkg -x "$deb" "$work/root"
version=$("$work/root/usr/bin/flnt" --version)
[[ "$version" == "flnt "[0-9]* ]] || fail "flnt --version said \"$version\""
echo "deb test passed: $(basename "$deb")"
