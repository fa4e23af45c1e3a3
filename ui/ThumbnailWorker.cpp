// The thumbnail worker.
#include "ui/ThumbnailWorker.h"

#include "editor/ImageDecode.h"
#include "imaging/Dib.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"
#include "ui/BrowserRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::ui {

namespace {

enum class FileKind { Unknown, Bmp, Jpeg };

// What the first bytes of a regular file say it is, and its modification time.
FileKind Identify(const std::string& path, int64_t& mtime) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileKind::Unknown;
    struct stat st {};
    unsigned char head[2] = {0, 0};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, head, 2) == 2;
    ::close(fd);
    if (!ok) return FileKind::Unknown;
    mtime = int64_t(st.st_mtim.tv_sec);
    if (head[0] == 'B' && head[1] == 'M') return FileKind::Bmp;
    if (head[0] == 0xFF && head[1] == 0xD8) return FileKind::Jpeg;
    return FileKind::Unknown;
}

bool Decode(const std::string& path, FileKind kind, CDib& picture) {
    switch (kind) {
        case FileKind::Bmp: return DecodeImageFile(path, picture, 0);
        case FileKind::Jpeg: {
            int width = 0;
            int height = 0;
            if (!CJpegImage::GetSize(path, width, height)) return false;
            return CJpegImage::ReadToDib(path, picture, browser::ThumbnailReduction(width, height));
        }
        case FileKind::Unknown: return false;
    }
    return false;
}

// The picture fitted inside side x side (kept as it is when it fits), as an RGB image.
QImage Fit(const CDib& picture, int side) {
    const int w = picture.Width();
    const int h = picture.Height();
    Size size{w, h};
    if (w > side || h > side) size = FitInside(side, side, w, h);
    QImage out(size.width, size.height, QImage::Format_RGB888);
    if (out.isNull()) return {};
    if (size.width == w && size.height == h) {
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = picture.Row(y);
            uint8_t* d = out.scanLine(y);
            for (int x = 0; x < w; ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
        }
        return out;
    }
    CDib small;
    if (!small.Create(size.width, -size.height, 24) ||
        !ShrinkFixed(small, Rect{0, 0, size.width, size.height}, picture, Rect{0, 0, w, h})) {
        return {};
    }
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* s = small.Row(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < size.width; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return out;
}

}  // namespace

Thumbnail MakeThumbnail(const std::string& path, const ThumbnailCache* cache) {
    Thumbnail result;
    int64_t mtime = 0;
    const FileKind kind = Identify(path, mtime);
    if (kind == FileKind::Unknown) return result;

    if (cache) {
        QImage cached = cache->Read(path, mtime);
        if (!cached.isNull()) {
            if (cached.width() > browser::kThumbSide || cached.height() > browser::kThumbSide) {
                cached = cached.scaled(browser::kThumbSide, browser::kThumbSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
            }
            result.image = cached.convertToFormat(QImage::Format_RGB888);
            result.source = ThumbnailSource::Cache;
            return result;
        }
    }

    CDib picture;
    if (!Decode(path, kind, picture) || picture.Width() < 1 || picture.Height() < 1) return result;
    result.image = Fit(picture, browser::kThumbSide);
    if (result.image.isNull()) return result;
    result.source = ThumbnailSource::Decoded;
    if (cache) {
        const QImage entry = Fit(picture, ThumbnailCache::kNormalSide);
        if (!entry.isNull()) cache->Write(path, mtime, entry);
    }
    return result;
}

ThumbnailWorker::ThumbnailWorker(std::function<void()> finished, std::string cacheRoot)
    : finished_(std::move(finished)), cache_(std::move(cacheRoot)) {}

ThumbnailWorker::~ThumbnailWorker() {
    if (thread_.joinable()) thread_.join();
}

bool ThumbnailWorker::StartJob(int index, std::string path, uint64_t generation) {
    if (busy_) return false;
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard<std::mutex> hold(lock_);
        result_ = Result{index, std::move(path), generation, {}};
        done_ = false;
    }
    busy_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ThumbnailWorker::Run() {
    std::string path;
    {
        std::lock_guard<std::mutex> hold(lock_);
        path = result_.path;
    }
    Thumbnail made = MakeThumbnail(path, cache_.Root().empty() ? nullptr : &cache_);
    {
        std::lock_guard<std::mutex> hold(lock_);
        result_.thumbnail = std::move(made);
        done_ = true;
    }
    if (finished_) finished_();
}

ThumbnailWorker::Result ThumbnailWorker::TakeResult() {
    if (!busy_) return {};
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    std::lock_guard<std::mutex> hold(lock_);
    Result r = std::move(result_);
    result_ = Result{};
    done_ = false;
    return r;
}

}  // namespace fl::ui
