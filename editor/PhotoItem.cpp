// Photos: loading with a private copy, previews, the visible rectangle, drawing and rendering.
#include "editor/PhotoItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

#include "editor/ImageDecode.h"
#include "editor/RotateBlit.h"
#include "imaging/ImageLimits.h"
#include "imaging/Resample.h"

namespace fl {

namespace {

// Loops until all n bytes are written and retries a write interrupted by a signal; a write error
// or a zero-byte write gives false.
bool WriteAllBytes(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Copies in 64 KiB blocks until end of file. The running total is checked against
// kMaxPictureFileBytes on every block, so a file that grows after its fstat size check still stops
// the copy.
bool CopyRegularFile(int in, int out) {
    std::vector<char> buf(1 << 16);
    long long total = 0;
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        total += n;
        if (total > kMaxPictureFileBytes) return false;  // the file grew while we copied it
        if (!WriteAllBytes(out, buf.data(), size_t(n))) return false;
    }
}

// Copies a regular file to a new file "fl??????.fle" in the folder; nullopt when anything
// fails (nothing is left behind then).
std::optional<std::string> MakePrivateCopy(const std::string& source, const std::string& folder) {
    if (folder.empty()) return std::nullopt;
    // O_NONBLOCK keeps the open from waiting on a FIFO. The fstat check then refuses anything that
    // is not a regular file or is over the size limit.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPictureFileBytes) {
        ::close(in);
        return std::nullopt;
    }
    std::string name = folder;
    // folder is non-empty here, so back() is defined; a slash is added only when the folder lacks
    // one.
    if (name.back() != '/') name += '/';
    name += "flXXXXXX.fle";
    // mkstemps replaces the six X's and keeps the 4-character suffix ".fle", so the name is unique
    // within the folder.
    const int out = ::mkstemps(name.data(), 4);
    if (out < 0) {
        ::close(in);
        return std::nullopt;
    }
    const bool copied = CopyRegularFile(in, out);
    ::close(in);
    // A failing close of the output counts as failure too. On any failure the partial copy is
    // unlinked, so no file is left behind.
    if (::close(out) != 0 || !copied) {
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return name;
}

// Truncating midpoint, as frames and visible rectangles are centred.
int Mid(int a, int b) { return static_cast<int>((int64_t{a} + b) / 2); }

}  // namespace

PhotoItem::PhotoItem() : PageItem(kPhotoKind) {}

// ownsSource_ is false in the copy, so destroying it never unlinks the private copy that the
// original still uses. Preview pixels and the draw cache stay empty.
std::unique_ptr<PageItem> PhotoItem::CloneForSave() const {
    auto copy = std::make_unique<PhotoItem>();
    copy->SetRect(PlacementRect());
    copy->source_ = source_;
    copy->ownsSource_ = false;
    copy->imageWidth_ = imageWidth_;
    copy->imageHeight_ = imageHeight_;
    copy->crop_ = crop_;
    copy->angle_ = angle_;
    return copy;
}

PhotoItem::~PhotoItem() { DeleteOwnedFile(); }

// Ownership is cleared after unlinking, so a later call (a reload, then the destructor) deletes
// nothing twice.
void PhotoItem::DeleteOwnedFile() {
    if (ownsSource_ && !source_.empty()) ::unlink(source_.c_str());
    ownsSource_ = false;
}

int PhotoItem::Load(const std::string& path, PhotoFileUse use, const PhotoContext& context) {
    // The previous private copy is deleted first, even when this load then fails.
    DeleteOwnedFile();
    source_.clear();
    if (use == PhotoFileUse::kCopy) {
        std::optional<std::string> copy = MakePrivateCopy(path, context.tempFolder);
        if (!copy) return kCopyFailed;
        source_ = std::move(*copy);
    } else {
        source_ = path;
    }
    // Every use except kUseInPlace makes the item own source_, so that file is unlinked on the
    // next load or on destruction.
    ownsSource_ = use != PhotoFileUse::kUseInPlace;
    // Size, previews and cache are reset before decoding, so a failed decode leaves imageWidth_ at
    // 0, which Reaches treats as drawing nothing.
    imageWidth_ = imageHeight_ = 0;
    preview_ = Image24();
    previewLevels_.clear();
    drawCache_ = {};

    Size full;
    Image24 preview;
    const bool read = context.previews ? DecodePreview(source_, context.previewLimit, preview, full)
                                       : ReadImageSize(source_, full);
    if (!read) return kDecodeFailed;
    const int w = full.width, h = full.height;
    imageWidth_ = w;
    imageHeight_ = h;
    Rect placement{0, 0, w, h};
    // A side under MinItemSize makes the placement FillOutside's size for 100 x 100, while crop_
    // stays in image pixels. UnturnedRect rescales crop_ by the placement width, so the two stay
    // consistent.
    if (w < MinItemSize || h < MinItemSize) {
        const Size s = FillOutside(MinItemSize, MinItemSize, w, h);
        placement = {0, 0, s.width, s.height};
    }
    SetRect(placement);
    crop_ = {0, 0, w, h};
    angle_ = 0;
    preview_ = std::move(preview);
    MakePreviewLevels();
    return kLoaded;
}

void PhotoItem::MakePreviewLevels() {
    previewLevels_.clear();
    const Image24* last = &preview_;
    // Each level halves the previous one from its first 2w x 2h pixels, so an odd side loses its
    // last row or column. The loop ends when a side would fall below kSmallestLevel or a step
    // fails.
    while (last->Width() >= 2 * kSmallestLevel && last->Height() >= 2 * kSmallestLevel) {
        Image24 half;
        const int w = last->Width() / 2, h = last->Height() / 2;
        if (!half.Create(w, -h) || !ShrinkFixed(half, {0, 0, w, h}, *last, {0, 0, 2 * w, 2 * h})) break;
        previewLevels_.push_back(std::move(half));
        // push_back may reallocate the vector, so last is taken again from back() instead of
        // pointing into old storage.
        last = &previewLevels_.back();
    }
}

// Scales crop_ by placement width over image width, then adds the placement origin. For a 2000 x
// 2000 image, placement {100,100,1100,1100} and crop {500,0,1500,2000} give s = 0.5 and
// {350,100,850,1100}.
Rect PhotoItem::UnturnedRect() const {
    const Rect& r = PlacementRect();
    // Without an image size the placement itself is returned, avoiding a division by zero.
    if (imageWidth_ <= 0) return r;
    const double s = double(int64_t{r.right} - r.left) / imageWidth_;
    const Rect v = ScaleRect(crop_, s);
    return {TruncToInt(double(v.left) + r.left), TruncToInt(double(v.top) + r.top),
            TruncToInt(double(v.right) + r.left), TruncToInt(double(v.bottom) + r.top)};
}

// The visible rectangle is the cropped part turned about its centre, so hit tests and resizes work
// on the turned bounding box.
Rect PhotoItem::GetRect() const { return TurnedRect(UnturnedRect(), angle_); }

void PhotoItem::SetAngle(int degrees) { angle_ = NormaliseAngle(degrees); }

// The sum is taken in 64 bits before reduction, so a large delta cannot overflow.
void PhotoItem::Rotate(int delta) { angle_ = NormaliseAngle(int64_t{angle_} + delta); }

bool PhotoItem::SetCrop(const Rect& crop) {
    // The crop is cut to the image. A crop wholly outside the image is refused and crop_ is kept.
    const Rect c = IntersectRect(crop, {0, 0, imageWidth_, imageHeight_});
    if (c.IsEmpty()) return false;
    crop_ = c;
    return true;
}

Rect PhotoItem::ResizedRect(int code, Point delta, int grid) const {
    const Rect r0 = GetRect();
    // An empty visible rectangle comes back unchanged, because ResizeKeepingAspect requires a
    // non-empty r0.
    if (r0.IsEmpty()) return r0;
    return ResizeKeepingAspect(r0, code, delta, MinItemSize, grid);
}

void PhotoItem::ApplyResize(int code, Point from, Point to, int grid) {
    const Rect r0 = GetRect();
    if (r0.IsEmpty()) return;
    const Rect w = ResizedRect(code, Difference(from, to), grid);
    const double f = double(WidthOf(w)) / double(WidthOf(r0));
    const Rect& p = PlacementRect();
    // The placement scales by f about the visible centre. For r0 {0,0,200,100}, w {0,0,400,200}
    // and placement {-100,-50,300,150}: f = 2, left = 200 + (-100 - 100) * 2 = -200, top = 100 +
    // (-50 - 50) * 2 = -100, giving 800 x 400.
    const double left = std::trunc(Mid(w.left, w.right) + (double(p.left) - Mid(r0.left, r0.right)) * f);
    const double top = std::trunc(Mid(w.top, w.bottom) + (double(p.top) - Mid(r0.top, r0.bottom)) * f);
    const double width = std::trunc(double(WidthOf(p)) * f);
    const double height = std::trunc(double(HeightOf(p)) * f);
    SetRect({TruncToInt(left), TruncToInt(top), TruncToInt(left + width), TruncToInt(top + height)});
}

void PhotoItem::FitToFrame(const Rect& frame) {
    const Rect v = GetRect();
    // This uses the same centre scaling as ApplyResize, but f comes from FitInside into the frame
    // and the new centre is the frame's. Sides beyond the int range are refused because Width()
    // and Height() are used below.
    if (v.IsEmpty() || frame.IsEmpty() || WidthOf(v) > INT32_MAX || HeightOf(v) > INT32_MAX) return;
    const Size fit = FitInside(frame.Width(), frame.Height(), v.Width(), v.Height());
    const double f = double(fit.width) / v.Width();
    const Rect& p = PlacementRect();
    const double left = Mid(frame.left, frame.right) + std::trunc((double(p.left) - Mid(v.left, v.right)) * f);
    const double top = Mid(frame.top, frame.bottom) + std::trunc((double(p.top) - Mid(v.top, v.bottom)) * f);
    SetRect({TruncToInt(left), TruncToInt(top), TruncToInt(left + std::trunc(double(WidthOf(p)) * f)),
             TruncToInt(top + std::trunc(double(HeightOf(p)) * f))});
}

namespace {

// The crop of the whole image in the pixels of a copy `source` of it, kept inside the copy
// and at least one pixel.
Rect CropIn(const PixelBuffer& source, const Rect& crop, int imageWidth) {
    // r maps image pixels to the copy's pixels. When the scaled crop falls outside the copy, the
    // one pixel at its clamped top-left corner is used instead.
    const double r = double(source.Width()) / imageWidth;
    const Rect c = IntersectRect(ScaleRect(crop, r), {0, 0, source.Width(), source.Height()});
    if (!c.IsEmpty()) return c;
    const int x = std::clamp(TruncToInt(crop.left * r), 0, source.Width() - 1);
    const int y = std::clamp(TruncToInt(crop.top * r), 0, source.Height() - 1);
    return {x, y, x + 1, y + 1};
}

}  // namespace

bool PhotoItem::Reaches(const PixelBuffer& target, double scale) const {
    if (imageWidth_ <= 0) return false;
    const Rect d = ScaleRect(UnturnedRect(), scale);
    // A destination size that IsAcceptableImageSize refuses counts as not reaching, so DrawFrom
    // never allocates such a buffer.
    if (d.IsEmpty() || !IsAcceptableImageSize(int64_t{d.right} - d.left, int64_t{d.bottom} - d.top)) return false;
    // The turned rectangle, both ends included, must meet the target.
    const Rect turned = TurnedRect(d, angle_);
    const Rect reach{turned.left, turned.top, AddSaturated(turned.right, 1), AddSaturated(turned.bottom, 1)};
    return !IntersectRect(reach, {0, 0, target.Width(), target.Height()}).IsEmpty();
}

void PhotoItem::DrawFrom(PixelBuffer& target, double scale, const std::vector<const Image24*>& sources,
                         ScaledCache* cache) const {
    if (!Reaches(target, scale)) return;
    const Rect d = ScaleRect(UnturnedRect(), scale);

    // The smallest source whose crop still covers the destination in both directions; the
    // largest when every one would have to be enlarged.
    if (sources.empty()) return;
    for (const Image24* s : sources)
        if (s->Width() <= 0 || s->Height() <= 0) return;
    const Image24* source = sources.front();
    // The walk runs from the last source toward the first. Preview levels halve in turn, so the
    // first covering source found is the smallest one that needs no enlarging.
    for (auto it = sources.rbegin(); it != sources.rend(); ++it) {
        const Rect c = CropIn(**it, crop_, imageWidth_);
        if (c.Width() >= d.Width() && c.Height() >= d.Height()) {
            source = *it;
            break;
        }
    }
    const Rect c = CropIn(*source, crop_, imageWidth_);

    // The cache is reused only for the same source, crop and destination size. The turn and
    // position are applied afresh by BlitTurned from d.
    if (cache && cache->source == source && cache->sourceCrop == c && cache->image.Width() == d.Width() &&
        cache->image.Height() == d.Height()) {
        BlitTurned(target, d, cache->image, angle_);
        return;
    }
    Image24 scaled;
    if (!scaled.Create(d.Width(), -d.Height())) return;
    const Rect all{0, 0, d.Width(), d.Height()};
    // Width alone decides between area shrinking and bilinear enlarging.
    const bool ok = d.Width() < c.Width() ? ShrinkArea(scaled, all, *source, c)
                                          : EnlargeBilinear(scaled, all, *source, c);
    if (!ok) return;
    BlitTurned(target, d, scaled, angle_);
    // The scaled image moves into the cache after the blit, so the next draw at the same scale
    // skips resampling.
    if (cache) *cache = {source, c, std::move(scaled)};
}

void PhotoItem::Draw(PixelBuffer& target, double scale, bool) {
    // Draws from the screen preview and its halved levels, keeping a cache between calls; the
    // fullPage flag is not used.
    if (!IsValid() || preview_.Width() <= 0 || !Reaches(target, scale)) return;
    std::vector<const Image24*> sources{&preview_};
    for (const Image24& level : previewLevels_) sources.push_back(&level);
    DrawFrom(target, scale, sources, &drawCache_);
}

void PhotoItem::Render(PixelBuffer& target, bool) {
    if (!IsValid() || !Reaches(target, 1.0)) return;
    Image24 full;
    // Decodes the whole source file on every call and passes no cache.
    if (!DecodeImageFile(source_, full)) return;
    DrawFrom(target, 1.0, {&full}, nullptr);
}

// Decodes the full picture and copies its 24-bit rows into a new CDib. target is replaced only
// when every step succeeds.
bool PhotoItem::DrawWholeImage(CDib& target) const {
    if (!IsValid()) return false;
    Image24 full;
    if (!DecodeImageFile(source_, full)) return false;
    CDib dib;
    if (!dib.Create(full.Width(), -full.Height(), 24)) return false;
    for (int y = 0; y < full.Height(); ++y)
        std::copy(full.Row(y), full.Row(y) + 3 * size_t(full.Width()), dib.Row(y));
    target = std::move(dib);
    return true;
}

}  // namespace fl
