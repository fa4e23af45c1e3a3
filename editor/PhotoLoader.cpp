// Loading photos on worker threads.
#include "editor/PhotoLoader.h"

#include <new>
#include <system_error>
#include <utility>

namespace fl {

PhotoLoader::PhotoLoader(int threads) : threads_(threads) {}

PhotoLoader::~PhotoLoader() { Finish(); }

// Only std::bad_alloc becomes kOutOfMemory; any other exception from Load leaves Run.
int PhotoLoader::Run(Job& job) {
    try {
        return job.photo->Load(job.path, job.use, job.context);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

void PhotoLoader::Add(PhotoItem& photo, std::string path, PhotoFileUse use, const PhotoContext& context) {
    Job job{&photo, std::move(path), use, context, 0};
    std::unique_lock lock(mutex_);
    // The slot is reserved under the lock, so results keep the order of Add whichever thread
    // finishes first. kDecodeFailed sits there only until the load writes its own result.
    job.index = results_.size();
    results_.push_back(PhotoItem::kDecodeFailed);
    // With one thread, or once Finish has begun, the load runs here with the lock released, so
    // workers can still store their results meanwhile.
    if (threads_ <= 1 || closing_) {
        lock.unlock();
        const int result = Run(job);
        lock.lock();
        results_[job.index] = result;
        return;
    }
    queue_.push_back(std::move(job));
    // Workers start one per Add until threads_ of them exist, and each then serves the shared
    // queue until Finish.
    if (workers_.size() < size_t(threads_)) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had: the workers there are, or Finish, do the work.
        }
    }
    lock.unlock();
    // One waiting worker is woken for the one new job.
    wake_.notify_one();
}

bool PhotoLoader::TakeJob(Job& job) {
    std::unique_lock lock(mutex_);
    // Returns false only when closing_ is set and the queue is empty, so a worker never quits
    // while jobs remain.
    wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return false;
    job = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void PhotoLoader::Work() {
    Job job{};
    while (TakeJob(job)) {
        const int result = Run(job);
        std::lock_guard lock(mutex_);
        results_[job.index] = result;
    }
}

const std::vector<int>& PhotoLoader::Finish() {
    {
        std::lock_guard lock(mutex_);
        // This is set before the wake, so every waiting worker sees it and leaves once the queue
        // is drained.
        closing_ = true;
    }
    wake_.notify_all();
    // The calling thread helps with what is left (all of it when no worker could be started).
    Job job{};
    while (TakeJob(job)) {
        const int result = Run(job);
        std::lock_guard lock(mutex_);
        results_[job.index] = result;
    }
    // The queue is empty here, so each join waits at most for the job that worker is running.
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    return results_;
}

}  // namespace fl
