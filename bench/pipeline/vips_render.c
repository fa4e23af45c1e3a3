/* vips_render: the order's page rendering done by one libvips program, the fair opponent of
 * `flnt render` in the pipeline benchmark (vips_pipeline.py).
 *
 *   vips_render PLAN OUTDIR [--workers N] [--concurrency C] [--reference] [--lanczos]
 *
 * --workers N pages at a time (default 2) and --concurrency C threads of libvips per operation
 * (default 1).
 * PLAN is the plan `fl_pipeline project` prints: one "page FILE W H DPI" line per output file,
 * followed by its "photo SRC X Y W H" and "text X Y W H POINTS" lines. For every page, in N
 * worker threads (pages in parallel; default 2, one per core):
 *   - each photo is loaded with the same shrink-on-load as ours (the largest JPEG reduction of
 *     1/2, 1/4, 1/8 that keeps the picture at least as large as its box) and resized to its box
 *     with a linear kernel (ours averages areas; --lanczos uses libvips' default Lanczos 3);
 *   - the text is set with the same font at the file's density and blended in black;
 *   - everything is composited over a white page and written as JPEG with the file's density,
 *     at the first quality of 100, 95, ..., 15 whose file fits the byte cap (1,500,000 bytes for
 *     the cover, the first file, 750,000 for pages), else 10: the rule ours follows.
 * --reference writes the Lanczos reference instead: full-size decode, Lanczos 3, lossless PNG
 * (the benchmark measures the PSNR of both sides against it).
 */
#include <vips/vips.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TEXT "家族の夏休み 2024"
#define FONT "IPAGothic"

typedef struct {
    char src[1024];
    int x, y, w, h;
} Photo;

typedef struct {
    int x, y, w, h, points;
} Text;

typedef struct {
    char file[1024];
    int w, h, dpi;
    Photo photos[16];
    int nphotos;
    Text texts[8];
    int ntexts;
} Page;

static Page *pages;
static int npages;
static int next_page;
static int failed;
static const char *outdir;
static int reference;
static int lanczos;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;

static int read_plan(const char *path) {
    FILE *f = fopen(path, "r");
    if (!f) return -1;
    char line[2048];
    int cap = 64;
    pages = calloc(cap, sizeof(Page));
    while (fgets(line, sizeof line, f)) {
        Page *p = npages > 0 ? &pages[npages - 1] : NULL;
        if (strncmp(line, "page ", 5) == 0) {
            if (npages == cap) pages = realloc(pages, sizeof(Page) * (cap *= 2));
            p = &pages[npages++];
            memset(p, 0, sizeof *p);
            if (sscanf(line, "page %1023s %d %d %d", p->file, &p->w, &p->h, &p->dpi) != 4) return -1;
        } else if (strncmp(line, "photo ", 6) == 0 && p && p->nphotos < 16) {
            Photo *ph = &p->photos[p->nphotos++];
            if (sscanf(line, "photo %1023s %d %d %d %d", ph->src, &ph->x, &ph->y, &ph->w, &ph->h) != 5) return -1;
        } else if (strncmp(line, "text ", 5) == 0 && p && p->ntexts < 8) {
            Text *t = &p->texts[p->ntexts++];
            if (sscanf(line, "text %d %d %d %d %d", &t->x, &t->y, &t->w, &t->h, &t->points) != 5) return -1;
        }
    }
    fclose(f);
    return npages > 0 ? 0 : -1;
}

/* The photo decoded with shrink-on-load and resized to exactly w x h. */
static VipsImage *photo_layer(const Photo *ph) {
    VipsImage *header = vips_image_new_from_file(ph->src, NULL);
    if (!header) return NULL;
    const int iw = header->Xsize, ih = header->Ysize;
    g_object_unref(header);
    int shrink = 1;
    if (!reference)
        for (int s = 8; s > 1; s /= 2)
            if (iw / s >= ph->w && ih / s >= ph->h) {
                shrink = s;
                break;
            }
    VipsImage *loaded = NULL, *resized = NULL;
    if (vips_jpegload(ph->src, &loaded, "shrink", shrink, NULL)) return NULL;
    const double hs = (double)ph->w / loaded->Xsize, vs = (double)ph->h / loaded->Ysize;
    const VipsKernel kernel = (reference || lanczos) ? VIPS_KERNEL_LANCZOS3 : VIPS_KERNEL_LINEAR;
    const int r = vips_resize(loaded, &resized, hs, "vscale", vs, "kernel", kernel, NULL);
    g_object_unref(loaded);
    if (r) return NULL;
    /* Rounding may leave a pixel over; the box decides. */
    VipsImage *cut = NULL;
    const int cw = resized->Xsize < ph->w ? resized->Xsize : ph->w, ch = resized->Ysize < ph->h ? resized->Ysize : ph->h;
    const int e = vips_extract_area(resized, &cut, 0, 0, cw, ch, NULL);
    g_object_unref(resized);
    return e ? NULL : cut;
}

/* Black text with its coverage as alpha. */
static VipsImage *text_layer(const Text *t, int dpi) {
    char font[64];
    snprintf(font, sizeof font, "%s %d", FONT, t->points);
    VipsImage *mask = NULL, *ink = NULL, *out = NULL;
    if (vips_text(&mask, TEXT, "font", font, "dpi", dpi, NULL)) return NULL;
    double a[4] = {0, 0, 0, 1}, b[4] = {0, 0, 0, 0};
    const int r = vips_linear(mask, &ink, a, b, 4, "uchar", TRUE, NULL);
    g_object_unref(mask);
    if (r) return NULL;
    const int c = vips_copy(ink, &out, "interpretation", VIPS_INTERPRETATION_sRGB, NULL);
    g_object_unref(ink);
    return c ? NULL : out;
}

static int render_page(const Page *p, int first) {
    int ok = 0;
    VipsImage *layers[32];
    int xs[32], ys[32], modes[32], n = 0;
    VipsImage *black = NULL, *base = NULL, *composed = NULL, *flat = NULL;
    if (vips_black(&black, p->w, p->h, "bands", 3, NULL)) return -1;
    const int r = vips_linear1(black, &base, 1, 255, "uchar", TRUE, NULL);
    g_object_unref(black);
    if (r) return -1;
    layers[n++] = base;
    for (int i = 0; i < p->nphotos; ++i) {
        VipsImage *l = photo_layer(&p->photos[i]);
        if (!l) goto done;
        xs[n - 1] = p->photos[i].x;
        ys[n - 1] = p->photos[i].y;
        modes[n - 1] = VIPS_BLEND_MODE_OVER;
        layers[n++] = l;
    }
    for (int i = 0; i < p->ntexts; ++i) {
        VipsImage *l = text_layer(&p->texts[i], p->dpi);
        if (!l) goto done;
        xs[n - 1] = p->texts[i].x;
        ys[n - 1] = p->texts[i].y;
        modes[n - 1] = VIPS_BLEND_MODE_OVER;
        layers[n++] = l;
    }
    if (n > 1) {
        VipsArrayInt *ax = vips_array_int_new(xs, n - 1), *ay = vips_array_int_new(ys, n - 1);
        const int c = vips_composite(layers, &composed, n, modes, "x", ax, "y", ay, NULL);
        vips_area_unref(VIPS_AREA(ax));
        vips_area_unref(VIPS_AREA(ay));
        if (c) goto done;
        double white[3] = {255, 255, 255};
        VipsArrayDouble *bg = vips_array_double_new(white, 3);
        const int fl = vips_flatten(composed, &flat, "background", bg, NULL);
        vips_area_unref(VIPS_AREA(bg));
        if (fl) goto done;
    } else {
        g_object_ref(base);
        flat = base;
    }
    /* Keep the pixels in memory: the cap loop encodes them several times. */
    VipsImage *pixels = vips_image_copy_memory(flat);
    if (!pixels) goto done;
    const double ppmm = p->dpi / 25.4;
    VipsImage *dense = NULL;
    if (vips_copy(pixels, &dense, "xres", ppmm, "yres", ppmm, NULL)) {
        g_object_unref(pixels);
        goto done;
    }
    g_object_unref(pixels);
    const char *name = strrchr(p->file, '/');
    name = name ? name + 1 : p->file;
    char out[2048];
    if (reference) {
        snprintf(out, sizeof out, "%s/%.*s.png", outdir, (int)(strlen(name) - 4), name);
        ok = vips_pngsave(dense, out, "compression", 1, NULL) ? -1 : 1;
    } else {
        const size_t cap = first ? 1500000 : 750000;
        void *buf = NULL;
        size_t len = 0;
        int q;
        for (q = 100; q >= 10; q -= 5) {
            g_free(buf);
            buf = NULL;
            if (vips_jpegsave_buffer(dense, &buf, &len, "Q", q, NULL)) break;
            if (len <= cap || q == 10) break;
        }
        snprintf(out, sizeof out, "%s/%s", outdir, name);
        FILE *f = buf ? fopen(out, "wb") : NULL;
        ok = f && fwrite(buf, 1, len, f) == len && fclose(f) == 0 ? 1 : -1;
        g_free(buf);
    }
    g_object_unref(dense);
done:
    for (int i = 0; i < n; ++i) g_object_unref(layers[i]);
    if (composed) g_object_unref(composed);
    if (flat) g_object_unref(flat);
    return ok == 1 ? 0 : -1;
}

static void *worker(void *unused) {
    (void)unused;
    for (;;) {
        pthread_mutex_lock(&lock);
        const int i = next_page++;
        pthread_mutex_unlock(&lock);
        if (i >= npages) return NULL;
        if (render_page(&pages[i], i == 0)) {
            pthread_mutex_lock(&lock);
            failed = 1;
            pthread_mutex_unlock(&lock);
            fprintf(stderr, "vips_render: %s: %s\n", pages[i].file, vips_error_buffer());
        }
        vips_thread_shutdown();
    }
}

int main(int argc, char **argv) {
    if (VIPS_INIT(argv[0])) vips_error_exit(NULL);
    if (argc < 3) {
        fprintf(stderr, "usage: vips_render PLAN OUTDIR [--workers N] [--reference] [--lanczos]\n");
        return 2;
    }
    int workers = 2, concurrency = 1;
    outdir = argv[2];
    for (int i = 3; i < argc; ++i) {
        if (!strcmp(argv[i], "--workers") && i + 1 < argc) workers = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--concurrency") && i + 1 < argc) concurrency = atoi(argv[++i]);
        else if (!strcmp(argv[i], "--reference")) reference = 1;
        else if (!strcmp(argv[i], "--lanczos")) lanczos = 1;
    }
    if (workers < 1) workers = 1;
    if (read_plan(argv[1])) {
        fprintf(stderr, "vips_render: cannot read the plan %s\n", argv[1]);
        return 2;
    }
    /* By default pages run in parallel, each operation on one thread; the benchmark also tries
     * one page at a time with libvips' own threads and keeps the faster. */
    vips_concurrency_set(concurrency < 1 ? 1 : concurrency);
    vips_cache_set_max(0);
    pthread_t threads[16];
    if (workers > 16) workers = 16;
    for (int i = 0; i < workers; ++i) pthread_create(&threads[i], NULL, worker, NULL);
    for (int i = 0; i < workers; ++i) pthread_join(threads[i], NULL);
    vips_shutdown();
    return failed;
}
