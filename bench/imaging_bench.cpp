// Benchmarks of the imaging core: JPEG decoding at each reduction, the three resamplers, and
// the capped JPEG encoding of a page (compared with a single encoding and with encoding every
// trial of the quality loop in full).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/SyntheticPhoto.h"
#include "imaging/Dib.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"

namespace fl::bench {
namespace {

// A 24-megapixel camera photo (6000 x 4000, quality 92), made once.
const std::vector<uint8_t>& CameraJpeg() {
    static const std::vector<uint8_t> jpeg = [] {
        std::vector<uint8_t> out;
        CJpegImage::Encode(MakeSyntheticPhoto(6000, 4000, 7), 92, 0, 0, out);
        return out;
    }();
    return jpeg;
}

// A 2000 x 2800 page image (an A4 page at about 240 dpi) filled with a photo.
const Image24& PhotoPage() {
    static const Image24 page = MakeSyntheticPhoto(2000, 2800, 11);
    return page;
}

void BM_DecodeCameraJpeg(benchmark::State& state) {
    const int reduction = int(state.range(0));
    const auto& jpeg = CameraJpeg();  // made before the clock runs
    CDib dib;
    for (auto _ : state) {
        if (!CJpegImage::ReadToDib(jpeg, dib, reduction)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(dib.Bits());
    }
    state.counters["source_MP/s"] =
        benchmark::Counter(24.0e6 * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(dib.Width()) + "x" + std::to_string(dib.Height()));
}
BENCHMARK(BM_DecodeCameraJpeg)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

using Resampler = bool (*)(PixelBuffer&, const Rect&, const PixelBuffer&, const Rect&);

// Source w x h (a synthetic photo) to destination dw x dh.
void RunResample(benchmark::State& state, Resampler resample) {
    const int w = int(state.range(0)), h = int(state.range(1)), dw = int(state.range(2)), dh = int(state.range(3));
    const Image24 src = MakeSyntheticPhoto(w, h, 3);
    CDib dst;
    dst.Create(dw, -dh, 24);
    for (auto _ : state) {
        resample(dst, {0, 0, dw, dh}, src, {0, 0, w, h});
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.counters["dest_MP/s"] =
        benchmark::Counter(double(dw) * dh * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_ShrinkFixed(benchmark::State& state) { RunResample(state, ShrinkFixed); }
void BM_ShrinkArea(benchmark::State& state) { RunResample(state, ShrinkArea); }
void BM_EnlargeBilinear(benchmark::State& state) { RunResample(state, EnlargeBilinear); }

// The pipeline's shrink (a quarter-size decode of a panorama to 1600 wide), a page image of
// a photo book to a preview, a photo to a screen preview, and a large reduction.
BENCHMARK(BM_ShrinkFixed)
    ->Args({2000, 750, 1600, 600})
    ->Args({3000, 2000, 1600, 1066})
    ->Args({2000, 2800, 400, 560})
    ->Args({6000, 4000, 150, 100})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShrinkArea)->Args({3000, 2000, 1600, 1066})->Args({2000, 2800, 400, 560})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnlargeBilinear)->Args({800, 533, 1600, 1066})->Args({400, 560, 2000, 2800})->Unit(benchmark::kMillisecond);

constexpr size_t kPageCap = 750000;
constexpr int kPageDpi = 271;

// The capped encoding of a page: trials that pass the cap stop where they pass it.
void BM_EncodePageCapped(benchmark::State& state) {
    PhotoPage();  // made before the clock runs
    std::vector<uint8_t> out;
    int quality = 0;
    for (auto _ : state) {
        CJpegImage::EncodeCapped(PhotoPage(), kPageCap, kPageDpi, kPageDpi, out, &quality);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["quality"] = quality;
    state.counters["trials"] = (100 - quality) / 5 + 1;
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_EncodePageCapped)->Unit(benchmark::kMillisecond);

// The same loop with every trial encoded in full, as the loop reads when taken literally.
void BM_EncodePageEveryTrialInFull(benchmark::State& state) {
    PhotoPage();
    std::vector<uint8_t> out;
    int quality = 100;
    for (auto _ : state) {
        for (quality = 100;; quality -= 5) {
            CJpegImage::Encode(PhotoPage(), quality, kPageDpi, kPageDpi, out);
            if (quality < 11 || out.size() <= kPageCap) break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["quality"] = quality;
}
BENCHMARK(BM_EncodePageEveryTrialInFull)->Unit(benchmark::kMillisecond);

// One encoding at a given quality: the unit in which the loop's cost is counted.
void BM_EncodePageOnce(benchmark::State& state) {
    PhotoPage();
    std::vector<uint8_t> out;
    for (auto _ : state) {
        CJpegImage::Encode(PhotoPage(), int(state.range(0)), kPageDpi, kPageDpi, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_EncodePageOnce)->Arg(100)->Arg(90)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fl::bench

BENCHMARK_MAIN();
