#!/usr/bin/env python3
"""The order's whole rendering job: `flnt render` against one libvips program, fairly.

Usage: render_compare.py FL_PIPELINE FLNT VIPS_RENDER WORK_DIR [RUNS]

Both sides do the same work as whole processes, timed the same way (wall clock from start to
exit, runs alternating, the first of each not counted, medians of RUNS, default 5):

  ours     `flnt render PROJECT OUT`: opens the project file of a 28-page A4S book (58 photos
           of 12 megapixels embedded, text on every page, a spine title), extracts and decodes
           the photos with shrink-on-load and writes the 29 upload files, each within its
           byte cap.
  libvips  `vips_render PLAN OUT` (vips_render.c): the same photos from their files, the same
           shrink-on-load, a linear kernel, the same text, composited over white and written
           with the same quality rule and byte caps. Two ways of using both cores are timed,
           two pages at a time with one thread each and one page at a time with two libvips
           threads; the faster is the opponent.

Quality: the photos of every fourth output file of both sides are compared with a Lanczos
reference (full-size decode, Lanczos 3, lossless; vips_render --reference) by their PSNR
(ImageMagick's MSE over the photo boxes; text is left out, the two sides set it with
different font engines); the mean and the lowest page are printed beside the times, with the
total bytes written.
"""
import math
import os
import shutil
import statistics
import subprocess
import sys
import time


def run(cmd, env=None):
    """Runs a command as a whole process; returns (wall ms, peak resident MB, stdout)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out = proc.stdout.read()
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    ms = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit("failed: " + " ".join(cmd) + "\n" + err.decode("utf-8", "replace"))
    return ms, usage.ru_maxrss / 1024, out.decode("utf-8")


def photo_mse(path, reference, box):
    """Mean squared error (0..1) of one photo's box; text is left out: the two sides set it
    with different engines, so it would measure the font rasteriser, not the pipeline."""
    x, y, w, h = box
    crop = ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    out = subprocess.run(["convert", path] + crop + ["ppm:-"], capture_output=True, check=True).stdout
    ref = subprocess.run(["convert", reference] + crop + ["ppm:-"], capture_output=True, check=True).stdout
    with open("/tmp/render_compare_a.ppm", "wb") as f:
        f.write(out)
    with open("/tmp/render_compare_b.ppm", "wb") as f:
        f.write(ref)
    res = subprocess.run(["compare", "-metric", "MSE", "/tmp/render_compare_a.ppm", "/tmp/render_compare_b.ppm",
                          "null:"], capture_output=True, text=True)
    return float(res.stderr.split("(")[1].split(")")[0])


def quality(outdir, refdir, pages):
    """PSNR of the photos of the sampled pages against the reference: mean and lowest page."""
    values = []
    for name, boxes in pages:
        total = sum(w * h for _, _, w, h in boxes)
        mse = sum(photo_mse(os.path.join(outdir, name), os.path.join(refdir, name[:-4] + ".png"), b) * b[2] * b[3]
                  for b in boxes) / total
        values.append(99.0 if mse <= 0 else 10 * math.log10(1 / mse))
    size = sum(os.path.getsize(os.path.join(outdir, n)) for n in os.listdir(outdir))
    return statistics.mean(values), min(values), size


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    pipeline, flnt, vips_render, work = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    os.makedirs(work, exist_ok=True)
    if not os.path.exists(os.path.join(work, "photo7.jpg")):
        run([pipeline, "make", work])
    project = os.path.join(work, "book.flp")
    _, _, plan = run([pipeline, "project", work, project])
    with open(os.path.join(work, "plan.txt"), "w") as f:
        f.write(plan)
    names, boxes = [], {}
    for line in plan.splitlines():
        parts = line.split()
        if parts[0] == "page":
            names.append(parts[1])
            boxes[parts[1]] = []
        elif parts[0] == "photo":
            boxes[names[-1]].append(tuple(int(v) for v in parts[2:6]))

    dirs = {k: os.path.join(work, k) for k in ("ours", "vips-pages", "vips-threads", "reference", "xdg", "tmp")}
    for d in dirs.values():
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
    env = dict(os.environ, XDG_DATA_HOME=dirs["xdg"], TMPDIR=dirs["tmp"])
    run([vips_render, os.path.join(work, "plan.txt"), dirs["reference"], "--reference", "--workers", "2"])

    sides = {
        "ours": [flnt, "render", project, dirs["ours"]],
        "vips-pages": [vips_render, os.path.join(work, "plan.txt"), dirs["vips-pages"], "--workers", "2",
                       "--concurrency", "1"],
        "vips-threads": [vips_render, os.path.join(work, "plan.txt"), dirs["vips-threads"], "--workers", "1",
                         "--concurrency", "2"],
    }
    times = {k: [] for k in sides}
    peaks = {k: 0.0 for k in sides}
    for i in range(runs + 1):
        for name, cmd in sides.items():
            for f in os.listdir(dirs[name]):
                os.remove(os.path.join(dirs[name], f))
            ms, peak, _ = run(cmd, env)
            if i > 0:
                times[name].append(ms)
                peaks[name] = max(peaks[name], peak)

    medians = {k: statistics.median(v) for k, v in times.items()}
    best_vips = min(("vips-pages", "vips-threads"), key=lambda k: medians[k])
    sample = [(n, boxes[n]) for n in (names[::4] if len(names) > 8 else names) if boxes[n]]
    print(f"files: {len(names)}, photos: {plan.count(chr(10) + 'photo ')} of 12 megapixels, runs: {runs} "
          f"(whole processes, wall clock, alternating, medians); PSNR over {len(sample)} files")
    print(f"{'':<14} {'median ms':>10} {'peak MB':>8} {'PSNR mean':>10} {'PSNR min':>9} {'bytes':>11}")
    for name in sides:
        mean, low, size = quality(dirs[name], dirs["reference"], sample)
        print(f"{name:<14} {medians[name]:10.0f} {peaks[name]:8.0f} {mean:10.2f} {low:9.2f} {size:11d}")
    print(f"ratio ours / best libvips ({best_vips}): {medians['ours'] / medians[best_vips]:.2f}")


if __name__ == "__main__":
    main()
