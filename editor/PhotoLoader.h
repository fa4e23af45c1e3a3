// PhotoLoader: many photos loaded at once (a book being opened, several photos added) on a few
// threads while the caller carries on. Each load is PhotoItem::Load on its own item, touching
// nothing shared, so the items come out the same whatever thread ran them and in whatever
// order; only the wall clock changes. Memory stays bounded by one decode per thread: the
// queue holds file names, not pixels.
//
//   PhotoLoader loader(context.loadThreads);
//   loader.Add(item, path, PhotoFileUse::kTakeOver, context);   // item untouched until Finish
//   ...
//   const std::vector<int>& results = loader.Finish();          // in the order of Add
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/PhotoContext.h"
#include "editor/PhotoItem.h"

namespace fl {

class PhotoLoader {
public:
    // A result besides PhotoItem::LoadResult: memory ran out while the photo was decoded.
    static constexpr int kOutOfMemory = -1;

    // With threads <= 1 every load runs at once inside Add, on the calling thread.
    explicit PhotoLoader(int threads);
    // Waits for every queued load, as Finish does.
    ~PhotoLoader();
    PhotoLoader(const PhotoLoader&) = delete;
    PhotoLoader& operator=(const PhotoLoader&) = delete;

    // Queues photo.Load(path, use, context). The photo must stay alive, and nobody may use it,
    // until Finish has returned.
    void Add(PhotoItem& photo, std::string path, PhotoFileUse use, const PhotoContext& context);

    // Waits for every load queued so far; their results in the order they were added.
    const std::vector<int>& Finish();

private:
    struct Job {
        PhotoItem* photo;
        std::string path;
        PhotoFileUse use;
        PhotoContext context;
        size_t index;
    };
    static int Run(Job& job);
    void Work();
    bool TakeJob(Job& job);

    const int threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<int> results_;
    std::vector<std::thread> workers_;
    bool closing_ = false;
};

}  // namespace fl
