#!/usr/bin/env python3
"""Whole-process timing of the image browser's thumbnails against vipsthumbnail.

Usage: browser_compare.py FL_BROWSER_THUMBS FL_THUMBNAIL WORK_DIR [FILES] [RUNS]

Makes FILES (default 500) twelve-megapixel JPEGs (4000 x 3000 synthetic photos at quality 92)
in WORK_DIR/photos, then times, process by process and alternating, RUNS times (default 3):

  cold   fl_browser_thumbs over the folder with an empty thumbnail cache (decode, fit, write
         the cache entry: everything the browser does for a folder it has never seen);
  warm   the same with the cache the cold run left (the second opening of the folder);
  vips   vipsthumbnail making 120-pixel thumbnails of the same files (its default threads);
  vips1  the same with one thread (the browser's worker is one thread).

Prints the median wall time and images per second of each, and, beside them, how far our
thumbnails lie from vipsthumbnail's (mean absolute difference per channel, 0..255).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd, env=None):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    ours, make, work = sys.argv[1:4]
    files = int(sys.argv[4]) if len(sys.argv) > 4 else 500
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    if not shutil.which("vipsthumbnail"):
        sys.exit("vipsthumbnail not found (Debian package libvips-tools)")
    photos = os.path.join(work, f"photos-{files}")
    os.makedirs(photos, exist_ok=True)
    # One synthetic photo, copied: every file costs the same to decode.
    first = os.path.join(photos, "p0000.jpg")
    if not os.path.exists(first):
        subprocess.run([make, "--make", first, "4000", "3000"], check=True)
    for i in range(1, files):
        path = os.path.join(photos, f"p{i:04d}.jpg")
        if not os.path.exists(path):
            shutil.copyfile(first, path)
    vips_out = os.path.join(work, "vips-out")
    os.makedirs(vips_out, exist_ok=True)
    names = sorted(n for n in os.listdir(photos) if n.endswith(".jpg"))
    vips_cmd = ["vipsthumbnail", "--size", "120", "-o", os.path.join(vips_out, "%s.jpg[Q=90]")] + \
        [os.path.join(photos, n) for n in names]
    single = dict(os.environ, VIPS_CONCURRENCY="1")

    times = {"cold": [], "warm": [], "vips": [], "vips1": []}
    timed([ours, photos])  # warm the page cache
    for _ in range(runs):
        cache = tempfile.mkdtemp(dir=work)
        times["cold"].append(timed([ours, photos, cache]))
        times["vips"].append(timed(vips_cmd))
        times["warm"].append(timed([ours, photos, cache]))
        times["vips1"].append(timed(vips_cmd, single))
        shutil.rmtree(cache)
    print(f"{files} files of 4000 x 3000, {runs} runs, medians (machine: {os.cpu_count()} cores)")
    print(f"{'':<6} {'seconds':>8} {'images/s':>9}")
    for key in ("cold", "warm", "vips", "vips1"):
        m = statistics.median(times[key])
        print(f"{key:<6} {m:8.3f} {files / m:9.1f}")
    print(f"cold / vips {statistics.median(times['cold']) / statistics.median(times['vips']):.2f}, "
          f"cold / vips1 {statistics.median(times['cold']) / statistics.median(times['vips1']):.2f}")
    quality(ours, photos, names[0], work, os.path.join(vips_out, names[0]))


def quality(ours, photos, name, work, vips_thumb):
    """Our cached thumbnail (128 wide) and vipsthumbnail's, both brought to 120 wide, compared."""
    cache = tempfile.mkdtemp(dir=work)
    one = tempfile.mkdtemp(dir=work)
    shutil.copyfile(os.path.join(photos, name), os.path.join(one, name))
    subprocess.run([ours, one, cache], check=True, stdout=subprocess.DEVNULL)
    entry = os.path.join(cache, "normal", os.listdir(os.path.join(cache, "normal"))[0])
    out = subprocess.run(["compare", "-metric", "MAE", "(", entry, "-resize", "120x120", ")",
                          "(", vips_thumb, "-resize", "120x120", ")", "null:"],
                         capture_output=True, text=True)
    print(f"difference from vipsthumbnail (MAE, 0..1 of full scale): {out.stderr.strip()}")
    shutil.rmtree(cache)
    shutil.rmtree(one)


if __name__ == "__main__":
    main()
