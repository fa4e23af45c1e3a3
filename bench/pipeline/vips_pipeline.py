#!/usr/bin/env python3
"""The order's rendering job: our renderer against a libvips command-line pipeline.

Usage: vips_pipeline.py FL_PIPELINE WORK_DIR [RUNS]

Makes eight synthetic 12-megapixel photos (4000 x 3000, quality 92) once, then RUNS times
(default 3), alternating:

  ours  `fl_pipeline render`: a 28-page A4S book (two photos in frames on every page and on the
        cover, a text item on every spread and on the cover, a spine title) rendered to the 29
        upload files, each within its byte cap. The program reports the time and the peak
        memory of the rendering itself (the book is built before the clock starts) and the
        plan of every file: its size, density, photos and text boxes.
  vips  for every file of that plan, with vips command-line tools: each photo decoded and
        resized to its box with `vips thumbnail` (shrink-on-load), the text set with
        `vips text` and coloured, everything composited over a page of the background colour
        with `vips composite`, then flattened and written as JPEG with the density.

libvips is spared two things ours does: it encodes each file once, at the quality our cap
loop settled on (it has no byte cap), and it makes each page directly instead of painting
the spread and cutting it. Its processes run one after another, each with libvips' own
thread pool. Prints the median times, the ratio ours / libvips, and the peak resident memory
of our rendering and of the largest libvips process.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

TEXT = "家族の夏休み 2024"
FONT = "IPAGothic"


def run(cmd, capture=False):
    """Runs a command; returns (stdout, peak resident kB of that process)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE if capture else subprocess.DEVNULL)
    out = proc.stdout.read() if capture else b""
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit("failed: " + " ".join(cmd))
    return out.decode("utf-8"), usage.ru_maxrss


def parse_plan(text):
    info, pages = {}, []
    for line in text.splitlines():
        parts = line.split()
        if parts[0] == "page":
            pages.append({"file": parts[1], "w": int(parts[2]), "h": int(parts[3]), "dpi": int(parts[4]),
                          "photos": [], "texts": []})
        elif parts[0] == "photo":
            pages[-1]["photos"].append((parts[1],) + tuple(int(p) for p in parts[2:6]))
        elif parts[0] == "text":
            pages[-1]["texts"].append(tuple(int(p) for p in parts[1:6]))
        else:
            info[parts[0]] = parts[1]
    return info, pages


def jpeg_quality(path):
    out = subprocess.run(["/usr/bin/identify", "-format", "%Q", path], check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def vips_job(pages, qualities, tmp, outdir):
    """The libvips pipeline for every page; returns the peak resident kB of its processes."""
    peak = 0

    def vips(*args):
        nonlocal peak
        _, rss = run(["vips"] + [str(a) for a in args])
        peak = max(peak, rss)

    bases = {}
    for index, page in enumerate(pages):
        key = (page["w"], page["h"], page["dpi"])
        if key not in bases:
            # A white page with the file's density (libvips keeps pixels per millimetre).
            black = os.path.join(tmp, "black-%d.v" % len(bases))
            white = os.path.join(tmp, "white-%d.v" % len(bases))
            base = os.path.join(tmp, "base-%d.v" % len(bases))
            ppmm = page["dpi"] / 25.4
            vips("black", black, page["w"], page["h"], "--bands", 3)
            vips("linear", black, white, 1, 255, "--uchar")
            vips("copy", white, base, "--interpretation", "srgb", "--xres", ppmm, "--yres", ppmm)
            bases[key] = base
        layers, xs, ys = [bases[key]], [], []
        for n, (src, x, y, w, h) in enumerate(page["photos"]):
            thumb = os.path.join(tmp, "p%d-%d.v" % (index, n))
            vips("thumbnail", src, thumb, w, "--height", h, "--size", "force")
            layers.append(thumb)
            xs.append(x)
            ys.append(y)
        for n, (x, y, w, h, points) in enumerate(page["texts"]):
            mask = os.path.join(tmp, "t%d-%d.v" % (index, n))
            ink = os.path.join(tmp, "i%d-%d.v" % (index, n))
            layer = os.path.join(tmp, "l%d-%d.v" % (index, n))
            vips("text", mask, TEXT, "--font", "%s %d" % (FONT, points), "--dpi", page["dpi"])
            vips("linear", mask, ink, "0 0 0 1", "32 32 32 0", "--uchar")
            vips("copy", ink, layer, "--interpretation", "srgb")
            layers.append(layer)
            xs.append(x)
            ys.append(y)
        composed = os.path.join(tmp, "c%d.v" % index)
        vips("composite", " ".join(layers), composed, " ".join(["2"] * (len(layers) - 1)),
             "--x", " ".join(map(str, xs)), "--y", " ".join(map(str, ys)))
        out = os.path.join(outdir, os.path.basename(page["file"]))
        vips("flatten", composed, "%s[Q=%d]" % (out, qualities[index]), "--background", "255 255 255")
        for f in layers[1:] + [composed]:
            os.remove(f)
    return peak


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    tool, work = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    if not shutil.which("vips"):
        sys.exit("vips not found (Debian package libvips-tools)")
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(os.path.join(work, "photo7.jpg")):
        run([tool, "make", work])
    ours_out = os.path.join(work, "ours")
    vips_out = os.path.join(work, "vips")
    tmp = os.path.join(work, "tmp")
    for d in (ours_out, vips_out, tmp):
        os.makedirs(d, exist_ok=True)

    ours_ms, vips_ms, ours_peak, vips_peak = [], [], 0, 0
    pages, qualities = None, None
    for _ in range(runs + 1):  # the first run of each warms the page cache and is not counted
        text, _ = run([tool, "render", work, ours_out], capture=True)
        info, plan = parse_plan(text)
        if pages is None:
            pages = plan
            qualities = [jpeg_quality(p["file"]) for p in pages]
        ours_ms.append(float(info["render_ms"]))
        ours_peak = max(ours_peak, float(info["peak_extra_mb"]))
        start = time.perf_counter()
        vips_peak = max(vips_peak, vips_job(pages, qualities, tmp, vips_out))
        vips_ms.append((time.perf_counter() - start) * 1000)
    ours_ms, vips_ms = ours_ms[1:], vips_ms[1:]

    o, v = statistics.median(ours_ms), statistics.median(vips_ms)
    print(f"files: {len(pages)} (cover {pages[0]['w']}x{pages[0]['h']}, pages {pages[1]['w']}x{pages[1]['h']}), "
          f"photos: {sum(len(p['photos']) for p in pages)} of 12 megapixels, runs: {runs}")
    print(f"{'':<8} {'median ms':>10} {'peak MB':>8}")
    spread, cover = float(info["spread_mb"]), float(info["cover_mb"])
    print(f"{'ours':<8} {o:10.0f} {ours_peak:8.0f}   (rendering only: the cover surface {cover:.0f} MB or the "
          f"spread surface {spread:.0f} MB, plus two photos in decoding)")
    print(f"{'libvips':<8} {v:10.0f} {vips_peak / 1024:8.0f}   (largest single process)")
    print(f"ratio ours / libvips: {o / v:.2f}")


if __name__ == "__main__":
    main()
