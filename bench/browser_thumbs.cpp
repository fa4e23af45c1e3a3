// fl_browser_thumbs: the image browser's thumbnails of one folder as one process, for timing
// against vipsthumbnail.
//
//   fl_browser_thumbs FOLDER [CACHE_ROOT]
//       lists FOLDER as the browser does and has its thumbnail worker make every thumbnail,
//       one job at a time in list order. With CACHE_ROOT the shared thumbnail cache there is
//       read first and written after decoding (as $XDG_CACHE_HOME/thumbnails would be).
//       Prints the counts of thumbnails decoded, taken from the cache and failed.
#include "ui/BrowserRules.h"
#include "ui/ThumbnailWorker.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fl_browser_thumbs FOLDER [CACHE_ROOT]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::string> names = fl::ui::browser::ListImageFiles(folder);

    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    fl::ui::ThumbnailWorker worker(
        [&] {
            std::lock_guard<std::mutex> hold(m);
            finished = true;
            cv.notify_one();
        },
        argc > 2 ? argv[2] : "");
    int decoded = 0, cached = 0, failed = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        finished = false;
        worker.StartJob(int(i), folder + "/" + names[i], 1);
        {
            std::unique_lock<std::mutex> wait(m);
            cv.wait(wait, [&] { return finished; });
        }
        switch (worker.TakeResult().thumbnail.source) {
            case fl::ui::ThumbnailSource::Decoded: ++decoded; break;
            case fl::ui::ThumbnailSource::Cache: ++cached; break;
            case fl::ui::ThumbnailSource::Failed: ++failed; break;
        }
    }
    std::printf("%d decoded, %d from cache, %d failed\n", decoded, cached, failed);
    return failed == 0 ? 0 : 1;
}
