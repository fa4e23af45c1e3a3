// introgen draws the start screen's intro movies and writes them as animated GIFs:
//
//   introgen --output DIR     writes DIR/Intro.gif (long) and DIR/IntroS.gif (short)
//
// Runs on Qt's offscreen platform; the build calls it once.
#include "tools/introgen/ColourQuantizer.h"
#include "tools/introgen/GifWriter.h"
#include "tools/introgen/IntroScene.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fl::introgen::ColourQuantizer;
using fl::introgen::GifWriter;
using fl::introgen::IntroScene;

constexpr int kFrameCs = 8;            // 12.5 frames a second
constexpr uint8_t kTransparent = 255;  // marks a pixel that stays as the last frame had it

QImage Frame(const IntroScene& scene, double seconds) {
    QImage image(IntroScene::kWidth, IntroScene::kHeight, QImage::Format_RGB32);
    scene.Draw(image, seconds);
    return image;
}

bool WriteMovie(const IntroScene& scene, const std::string& path) {
    const int frames = int(scene.Duration() * 100 / kFrameCs) + 1;
    auto timeOf = [](int i) { return i * kFrameCs / 100.0; };
    ColourQuantizer quantizer;
    for (int i = 0; i < frames; i += 2) quantizer.AddSample(Frame(scene, timeOf(i)), 3);
    quantizer.AddSample(Frame(scene, timeOf(frames - 1)), 1);
    GifWriter gif(IntroScene::kWidth, IntroScene::kHeight, quantizer.Build(255));

    const int w = IntroScene::kWidth, h = IntroScene::kHeight;
    std::vector<uint8_t> shown;  // what the reader shows after the frames written so far
    // A frame that does not differ from the one before only lengthens that one's delay, so a
    // frame is written when the next one is known.
    std::vector<uint8_t> pending;
    int px = 0, py = 0, pw = 0, ph = 0, pendingDelay = 0;
    bool pendingTransparent = false;
    auto flush = [&]() {
        if (pendingDelay == 0) return true;
        const bool ok = gif.AddFrame(px, py, pw, ph, pending, pendingDelay, pendingTransparent ? kTransparent : -1);
        pendingDelay = 0;
        return ok;
    };
    for (int i = 0; i < frames; ++i) {
        std::vector<uint8_t> indices = quantizer.Map(Frame(scene, timeOf(i)));
        if (shown.empty()) {
            pending = indices;
            px = py = 0;
            pw = w;
            ph = h;
            pendingTransparent = false;
            pendingDelay = kFrameCs;
            shown = std::move(indices);
            continue;
        }
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (indices[size_t(y) * w + x] == shown[size_t(y) * w + x]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0) {
            pendingDelay += kFrameCs;
            continue;
        }
        if (!flush()) return false;
        pw = right - left + 1;
        ph = bottom - top + 1;
        px = left;
        py = top;
        pending.assign(size_t(pw) * size_t(ph), kTransparent);
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < pw; ++x) {
                const size_t at = size_t(py + y) * w + size_t(px + x);
                if (indices[at] != shown[at]) pending[size_t(y) * pw + x] = indices[at];
            }
        }
        pendingTransparent = true;
        pendingDelay = kFrameCs;
        shown = std::move(indices);
    }
    if (!flush()) return false;
    return gif.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing needs no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::string output;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--output") output = argv[++i];
    }
    if (output.empty()) {
        std::fprintf(stderr, "usage: introgen --output DIR\n");
        return 2;
    }
    if (!WriteMovie(IntroScene(false), output + "/Intro.gif") ||
        !WriteMovie(IntroScene(true), output + "/IntroS.gif")) {
        std::fprintf(stderr, "introgen: cannot write the movies into %s\n", output.c_str());
        return 1;
    }
    return 0;
}
