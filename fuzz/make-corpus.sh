#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets in fuzz/corpus/TARGET/: files written by the
# tests' own helpers (build/fuzz/fl_fuzz_seeds), pictures of every kind the readers meet
# made by ImageMagick, and the data files that ship with the program. Run from a build
# folder that has the seed writer: fuzz/make-corpus.sh [BUILD]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=fuzz/corpus
cmake --build "$build" --target fl_fuzz_seeds flnt >/dev/null
rm -rf "$out"
mkdir -p "$out"
"$build/fuzz/fl_fuzz_seeds" "$out"

# JPEG: baseline, progressive, grey, arithmetic, CMYK, Exif orientation 6, restart markers.
jpeg=$out/imaging_jpeg_decode_fuzz
convert -size 40x30 gradient:red-blue -quality 80 "$jpeg/baseline.jpg"
convert -size 40x30 plasma:fractal -seed 1 -interlace JPEG "$jpeg/progressive.jpg"
convert -size 24x24 gradient: -colorspace Gray "$jpeg/grey.jpg"
convert -size 24x16 xc:orange -colorspace CMYK "$jpeg/cmyk.jpg"
convert -size 30x20 gradient:green-yellow -orient RightTop "$jpeg/orientation6.jpg"
convert -size 32x32 xc:navy ppm:- | cjpeg -arithmetic -restart 1 >"$jpeg/arithmetic-restart.jpg"
cp "$jpeg"/*.jpg "$out/imaging_jpeg_header_fuzz/"

# BMP: every depth and the run-length kinds.
bmp=$out/imaging_bmp_fuzz
convert -size 9x7 gradient:white-black -type bilevel "BMP3:$bmp/mono.bmp"
convert -size 9x7 plasma: -seed 2 -colors 16 -type palette "BMP3:$bmp/palette16.bmp"
convert -size 9x7 plasma: -seed 3 -colors 200 -compress RLE "BMP3:$bmp/rle8.bmp"
convert -size 9x7 plasma: -seed 4 -define bmp:subtype=RGB565 "$bmp/rgb565.bmp"
convert -size 9x7 plasma: -seed 5 -alpha on "BMP:$bmp/argb32.bmp"

# Shipped data: layout files, the settings template, the version block of a program.
mkdir -p "$out/model_layout_fuzz" "$out/fuzz_profile" "$out/fuzz_version_block"
ls data/Layout/*.dat | head -6 | xargs -I{} cp {} "$out/model_layout_fuzz/"
cp data/FLNT.INI "$out/fuzz_profile/"
objcopy --dump-section .fl_version="$out/fuzz_version_block/block" "$build/bin/flnt"
cp "$build/bin/flnt" /tmp/flnt-seed.$$ && strip --strip-all --keep-section=.fl_version /tmp/flnt-seed.$$ \
  && head -c 65536 /tmp/flnt-seed.$$ >"$out/fuzz_version_block/program-head" ; rm -f /tmp/flnt-seed.$$
# Thumbnail cache entries: one the fuzz target takes (its URI and time), one for another file.
thumbs=$out/thumbnail_cache_fuzz
mkdir -p "$thumbs"
convert -size 16x12 gradient:teal-white -set Thumb::URI file:///photos/a.jpg -set Thumb::MTime 1700000000 "png:$thumbs/entry.png"
convert -size 16x12 xc:olive -set Thumb::URI file:///photos/b.jpg -set Thumb::MTime 1700000000 "png:$thumbs/other-file.png"

# Service answers: information with two entries, an update, nested and cut ones.
tags=$out/portico_tag_answer_fuzz
mkdir -p "$tags"
printf '<result>0</result><information><no>9</no><sdate>2026/12/01</sdate><edate>2026/12/31</edate><type>News</type><comment>abc\r\n\xe2\x94\x80\r\nTitle\r\n</comment><url>http://example.com/%%s</url><contentsurl>http://example.com/a.gif</contentsurl></information><information><no>10</no></information>' >"$tags/information"
printf '<result>0</result><update><url>http://example.com/setup</url><comment>v2</comment></update>' >"$tags/update"
printf '<information><information><no>1</no></information></information></information><no>' >"$tags/nested"
printf '<result>0</result><information><no>3</no><comment>\x82\xa0\x84\x9f\r\n' >"$tags/truncated"
du -sh "$out"
