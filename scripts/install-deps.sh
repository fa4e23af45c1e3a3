#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests use.
# Does nothing when all of them are present already.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config ninja-build
  # fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # core libraries
  libjpeg62-turbo-dev libturbojpeg0-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
  libsqlite3-dev libcurl4-openssl-dev
  # the editor's windows
  qt6-base-dev libgl-dev
  # Japanese input through the desktop's input method: Qt 6 plugins for fcitx5 and for IBus
  # (IBus's plugin ships in libqt6gui6 itself)
  fcitx5-frontend-qt6 libqt6gui6
  # fonts of the user interface and of text items
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
  # PDF export (cairo's PDF surface)
  libcairo2-dev
  # desktop integration: file types, the menu entry, the Debian package
  xdg-utils shared-mime-info desktop-file-utils dpkg-dev
  libfile-mimeinfo-perl  # the "mimetype" that xdg-mime asks outside a desktop session
  # tests, judges and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick libjpeg-turbo-progs python3 libvips-tools libvips-dev nginx-light
  poppler-utils  # judges of the exported PDF: pdfinfo, pdftoppm, pdfimages, pdffonts, pdftotext
  xvfb xdotool x11-utils  # the editor's smoke test: virtual X server, window lookup, input
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
