// The thumbnail worker.
#include "ui/ThumbnailWorker.h"

#include "editor/ImageDecode.h"
#include "imaging/Dib.h"
#include "imaging/Image24.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"
#include "ui/BrowserRules.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fl::ui {

namespace {

enum class FileKind { Unknown, Bmp, Jpeg };

// A regular file opened for reading without blocking (never a pipe or device), read through
// this one descriptor so that nothing can be swapped in behind our back.
class PictureFile {
public:
    // O_NONBLOCK keeps the open from waiting on a FIFO. fstat on the same descriptor then accepts
    // only a regular file of 2 to kMaxPictureFileBytes bytes; at least 2 are needed so the
    // signature can be read. The size and the modification time (whole seconds) are taken once,
    // here.
    explicit PictureFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        struct stat st {};
        usable_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 2 &&
                  st.st_size <= kMaxPictureFileBytes;
        size_ = usable_ ? size_t(st.st_size) : 0;
        mtime_ = usable_ ? int64_t(st.st_mtim.tv_sec) : 0;
    }
    ~PictureFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool Usable() const { return usable_; }
    int64_t ModificationTime() const { return mtime_; }

    // The whole file and what its first bytes say it is. A file cut short while we read it
    // gives Unknown.
    FileKind Read(std::vector<uint8_t>& bytes) const {
        if (!usable_) return FileKind::Unknown;
        // A size the allocator refuses gives Unknown instead of an exception.
        try {
            bytes.resize(size_);
        } catch (const std::bad_alloc&) {
            return FileKind::Unknown;
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
            // An interrupted read is retried. An error, or end of file before the size recorded at
            // open, gives Unknown.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return FileKind::Unknown;
            done += size_t(n);
        }
        // Only the first two bytes decide the kind.
        if (bytes[0] == 'B' && bytes[1] == 'M') return FileKind::Bmp;
        if (bytes[0] == 0xFF && bytes[1] == 0xD8) return FileKind::Jpeg;
        return FileKind::Unknown;
    }

private:
    int fd_;
    bool usable_ = false;
    size_t size_ = 0;
    int64_t mtime_ = 0;
};

bool Decode(std::span<const uint8_t> bytes, FileKind kind, CDib& picture) {
    switch (kind) {
        case FileKind::Bmp: {
            Image24 image;
            // The BMP is decoded into an Image24 and copied row by row, 3 bytes per pixel, into a
            // 24-bit bitmap of the same size.
            if (!image.LoadBmp(bytes) || !picture.Create(image.Width(), -image.Height(), 24)) return false;
            for (int y = 0; y < image.Height(); ++y)
                std::copy(image.Row(y), image.Row(y) + 3 * size_t(image.Width()), picture.Row(y));
            return true;
        }
        case FileKind::Jpeg: {
            int width = 0;
            int height = 0;
            // The JPEG's size is read first, so ThumbnailReduction can choose the decode scale
            // before any pixels are decoded.
            if (!CJpegImage::GetSize(bytes, width, height)) return false;
            return CJpegImage::ReadToDib(bytes, picture, browser::ThumbnailReduction(width, height));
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
    // Fit only shrinks. A picture within side on both sides, such as 100 x 80 with side 120, keeps
    // its size and is only converted.
    if (w > side || h > side) size = FitInside(side, side, w, h);
    const CDib* source = &picture;
    CDib small;
    // Scaling goes into a local bitmap; a failed create or shrink gives a null image.
    if (size.width != w || size.height != h) {
        if (!small.Create(size.width, -size.height, 24) ||
            !ShrinkFixed(small, Rect{0, 0, size.width, size.height}, picture, Rect{0, 0, w, h})) {
            return {};
        }
        source = &small;
    }
    QImage out(size.width, size.height, QImage::Format_RGB888);
    if (out.isNull()) return {};
    for (int y = 0; y < size.height; ++y) {
        const uint8_t* s = source->Row(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < size.width; ++x, s += 3, d += 3) {
            d[0] = s[2];  // blue-green-red rows to red-green-blue
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return out;
}

}  // namespace

Thumbnail MakeThumbnail(const std::string& path, const ThumbnailCache* cache) {
    Thumbnail result;
    // The file is opened once. Its modification time from that descriptor is used both to look up
    // the cache and to stamp the new entry, so the entry matches the bytes that were read.
    const PictureFile file(path);
    if (!file.Usable()) return result;
    const int64_t mtime = file.ModificationTime();

    if (cache) {
        QImage cached = cache->Read(path, mtime);
        if (!cached.isNull()) {
            // A cache entry may come from "large", so one wider or taller than kThumbSide is
            // scaled down keeping its aspect ratio. Every entry is converted to the same RGB888
            // format as decoded thumbnails.
            if (cached.width() > browser::kThumbSide || cached.height() > browser::kThumbSide) {
                cached = cached.scaled(browser::kThumbSide, browser::kThumbSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
            }
            result.image = cached.convertToFormat(QImage::Format_RGB888);
            result.source = ThumbnailSource::Cache;
            return result;
        }
    }

    std::vector<uint8_t> bytes;
    const FileKind kind = file.Read(bytes);
    // Unknown covers unreadable files and files that are neither BMP nor JPEG; both leave the
    // result Failed with a null image.
    if (kind == FileKind::Unknown) return result;
    CDib picture;
    if (!Decode(bytes, kind, picture) || picture.Width() < 1 || picture.Height() < 1) return result;
    result.image = Fit(picture, browser::kThumbSide);
    if (result.image.isNull()) return result;
    result.source = ThumbnailSource::Decoded;
    // The cache entry is fitted to kNormalSide from the full decoded picture, not from the smaller
    // thumbnail. A failed write is ignored, and the result still counts as Decoded.
    if (cache) {
        const QImage entry = Fit(picture, ThumbnailCache::kNormalSide);
        if (!entry.isNull()) cache->Write(path, mtime, entry);
    }
    return result;
}

ThumbnailWorker::ThumbnailWorker(std::function<void()> finished, std::string cacheRoot)
    : finished_(std::move(finished)), cache_(std::move(cacheRoot)) {}

ThumbnailWorker::~ThumbnailWorker() {
    // Joining keeps Run from outliving the members it uses.
    if (thread_.joinable()) thread_.join();
}

bool ThumbnailWorker::StartJob(int index, std::string path, uint64_t generation) {
    // busy_ stays true until TakeResult, so a finished but untaken result is never overwritten.
    // The job is recorded under the lock before the thread starts.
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
    // An empty root means the job runs without any cache.
    Thumbnail made = MakeThumbnail(path, cache_.Root().empty() ? nullptr : &cache_);
    {
        std::lock_guard<std::mutex> hold(lock_);
        result_.thumbnail = std::move(made);
        done_ = true;
    }
    // The result and done_ are stored before the notification, so whatever acts on it finds the
    // finished result.
    if (finished_) finished_();
}

ThumbnailWorker::Result ThumbnailWorker::TakeResult() {
    // Without a recorded job, a default Result (index -1) comes back. If called before the job
    // ends, the join blocks until it does.
    if (!busy_) return {};
    if (thread_.joinable()) thread_.join();
    busy_ = false;
    std::lock_guard<std::mutex> hold(lock_);
    Result r = std::move(result_);
    // result_ is reset, so its image is not held until the next job.
    result_ = Result{};
    done_ = false;
    return r;
}

}  // namespace fl::ui
