#!/usr/bin/env python3
"""Whole-process thumbnail timing: our decode-at-reduction + ShrinkFixed against vipsthumbnail.

Usage: vips_compare.py FL_THUMBNAIL WORK_DIR [RUNS]

Makes two 24-megapixel JPEGs (synthetic photos at quality 92) and times, process by process
and alternating, our fl_thumbnail and vipsthumbnail making the same 1600-pixel-wide JPEG
(quality 75) from each. Prints the median wall time of each and the ratio ours / libvips.

  panorama 8000 x 3000: we decode at 1/4 (2000 wide) and shrink to 1600.
  camera   6000 x 4000: we decode at the largest reduction that stays 1600 wide or more (1/2).

vipsthumbnail chooses its own shrink-on-load; it runs with its default thread pool and, for
reference, with one thread.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def timed(cmd, env=None):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def width_of(path):
    out = subprocess.run(["vipsheader", "-f", "width", path], check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tool, work = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    if not shutil.which("vipsthumbnail"):
        sys.exit("vipsthumbnail not found (Debian package libvips-tools)")
    os.makedirs(work, exist_ok=True)
    single = dict(os.environ, VIPS_CONCURRENCY="1")
    cases = [("panorama", 8000, 3000, ["2"]), ("camera", 6000, 4000, [])]
    print(f"{'picture':<10} {'size':>11} {'ours ms':>8} {'vips ms':>8} {'ratio':>6} {'vips 1 thread ms':>17} {'ratio':>6}")
    for name, w, h, reduction in cases:
        src = os.path.join(work, f"{name}.jpg")
        if not os.path.exists(src):
            subprocess.run([tool, "--make", src, str(w), str(h)], check=True)
        ours_out = os.path.join(work, f"{name}-ours.jpg")
        vips_out = os.path.join(work, f"{name}-vips.jpg")
        ours_cmd = [tool, src, ours_out, "1600"] + reduction
        vips_cmd = ["vipsthumbnail", src, "--size", "1600x", "-o", vips_out + "[Q=75]"]
        for cmd in (ours_cmd, vips_cmd):  # warm the page cache
            timed(cmd)
        ours, vips, vips1 = [], [], []
        for _ in range(runs):
            ours.append(timed(ours_cmd))
            vips.append(timed(vips_cmd))
            vips1.append(timed(vips_cmd, single))
        if width_of(ours_out) != 1600 or width_of(vips_out) != 1600:
            sys.exit(f"{name}: outputs are not 1600 wide")
        o, v, v1 = (statistics.median(x) * 1000 for x in (ours, vips, vips1))
        print(f"{name:<10} {f'{w}x{h}':>11} {o:8.1f} {v:8.1f} {o / v:6.2f} {v1:17.1f} {o / v1:6.2f}")


if __name__ == "__main__":
    main()
