// The thumbnail worker of the image browser: makes one thumbnail at a time on its own thread
// and tells the dialog when it is done. The dialog chooses each job (visible items first),
// takes the result and starts the next; a job for a folder the dialog has left is still
// finished, and the dialog drops its result by the generation it carries.
//
// Making a thumbnail: a fresh entry of the shared thumbnail cache is taken as it is;
// otherwise the file is identified by its first bytes, a JPEG decoded at the largest of 1/8,
// 1/4 and 1/2 that keeps both sides at least 120 (upright, by its Exif orientation), a BMP
// whole, and the picture fitted inside 120 x 120. What was decoded is stored in the cache.
//
//   ThumbnailWorker worker([this] { postToDialog(); });
//   worker.StartJob(index, path, generation);
//   ...later, on the dialog's thread: ThumbnailWorker::Result r = worker.TakeResult();
#pragma once

#include "ui/ThumbnailCache.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace fl::ui {

// How a thumbnail was got.
enum class ThumbnailSource { Failed, Decoded, Cache };

struct Thumbnail {
    QImage image;  // fits inside 120 x 120; null when failed
    ThumbnailSource source = ThumbnailSource::Failed;
};

// Makes the thumbnail of one file (a full path) as described above. `cache` may be null.
Thumbnail MakeThumbnail(const std::string& path, const ThumbnailCache* cache);

class ThumbnailWorker {
public:
    struct Result {
        int index = -1;
        std::string path;
        uint64_t generation = 0;
        Thumbnail thumbnail;
    };

    // `finished` is called on the worker's thread after each job; it must only post.
    ThumbnailWorker(std::function<void()> finished, std::string cacheRoot);
    // Waits for a running job (its notification is then never acted on).
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    // Starts a job unless one is recorded (then false and nothing happens).
    bool StartJob(int index, std::string path, uint64_t generation);
    // Whether a job is recorded (running, or finished and not yet taken).
    bool Busy() const { return busy_; }
    // The finished job's result; the worker is idle again. An index of -1 when there was none.
    Result TakeResult();

    const ThumbnailCache& Cache() const { return cache_; }

private:
    void Run();

    std::function<void()> finished_;
    ThumbnailCache cache_;
    std::thread thread_;
    bool busy_ = false;  // touched by the dialog's thread only
    std::mutex lock_;    // guards result_ and done_
    Result result_;
    bool done_ = false;
};

}  // namespace fl::ui
