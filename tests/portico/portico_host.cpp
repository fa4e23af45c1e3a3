// A host program for the export tests: loads libportico.so with dlopen and calls its
// exports through dlsym exactly as a host program would, then prints what happened as
// "name value" lines. Run from a copy beside a test's "zedu.dat":
//   portico_host LIBRARY SCENARIO [PRODUCT-VERSION]
#include "portico/ParamBlock.h"

#include <dirent.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

using BlockCall = int32_t (*)(_ZvParamBlock*);
using VoidCall = void (*)(_ZvParamBlock*);
using NoArgCall = int32_t (*)();

// Builds a parameter block, loads the library with RTLD_NOW, checks that all ten exports resolve,
// then runs one named scenario and prints its observations for the calling test to compare. The
// scenarios cover the synchronous call, the asynchronous call with and without a callback,
// unloading and exiting while a request is outstanding, the page openers, and the window and
// COM-style exports in a process that cannot show a window. OnComplete may run on the library's
// thread, so its two counters are atomics; -1 and 0 mean the callback has not run.
std::atomic<int> callbackResult{-1};
std::atomic<int> callbackCalls{0};

void OnComplete(int32_t result) {
    callbackResult = result;
    ++callbackCalls;
}

int ThreadCount() {
    // Each entry of /proc/self/task other than . and .. is one thread of this process; 0 is
    // returned when the folder cannot be opened.
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(dir)) count += e->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

template <typename T>
T Find(void* library, const char* name) {
    void* symbol = ::dlsym(library, name);
    if (!symbol) {
        std::printf("missing %s\n", name);
        // Exit status 3 with the absent name printed, so a test sees which export could not be
        // found.
        std::exit(3);
    }
    return reinterpret_cast<T>(symbol);
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        // Polls every 10 ms and gives false once the deadline passes with done still false.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Fewer than two arguments is a usage error, status 2.
    if (argc < 3) return 2;
    const std::string scenario = argv[2];
    _ZvParamBlock block;
    // Zeroing first leaves both strings terminated after the strcpy calls and the callback null.
    std::memset(&block, 0, sizeof block);
    std::strcpy(block.productCode, "R204QV");
    std::strcpy(block.productVersion, argc > 3 ? argv[3] : "1.2.0.3");

    // Counted before loading so that threads started by the library can be compared in the unload
    // scenario.
    const int threadsBefore = ThreadCount();
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("dlopen %s\n", ::dlerror());
        return 3;
    }
    for (const char* name : {"GetInformationAsync", "GetInformationSync", "OpenInformation",
                             "OpenInformationNewArrival", "GetUpdater", "OpenMaterialPage", "OpenShoppingPage",
                             "DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer"})
        Find<void*>(library, name);
    const auto async = Find<BlockCall>(library, "GetInformationAsync");
    const auto canUnload = Find<NoArgCall>(library, "DllCanUnloadNow");

    if (scenario == "sync") {
        std::printf("result %d\n", Find<BlockCall>(library, "GetInformationSync")(&block));
    } else if (scenario == "async-callback") {
        block.callback = OnComplete;
        std::printf("started %d\n", async(&block));
        std::memset(&block, 0, sizeof block);  // the library works on its own copy
        const bool called = WaitFor([] { return callbackCalls > 0; }, 30);
        std::printf("callback %d\n", called ? callbackResult.load() : -1);
        // DllCanUnloadNow returning 0 means the library reports it can be unloaded; calls then
        // shows how many times the callback ran.
        WaitFor([&] { return canUnload() == 0; }, 10);
        std::printf("calls %d\n", callbackCalls.load());
    } else if (scenario == "async-nocallback") {
        std::printf("started %d\n", async(&block));
        std::printf("second %d\n", async(&block));  // one request at a time
        std::printf("finished %d\n", WaitFor([&] { return canUnload() == 0; }, 30) ? 1 : 0);
    } else if (scenario == "unload-waiting") {
        block.callback = OnComplete;
        std::printf("started %d\n", async(&block));
        // The pause lets the request start before the unload is tried.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::printf("busy %d\n", canUnload());
        const auto start = std::chrono::steady_clock::now();
        ::dlclose(library);
        library = nullptr;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        std::printf("unload_ms %lld\n", static_cast<long long>(ms.count()));
        // RTLD_NOLOAD returns null when the library is no longer loaded, so 1 means dlclose really
        // unloaded it.
        std::printf("unloaded %d\n", ::dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD) == nullptr ? 1 : 0);
        // Libraries the library loaded may keep their own threads; ours is gone.
        std::printf("threads_before %d\n", threadsBefore);
        std::printf("threads_after %d\n", ThreadCount());
        std::printf("calls %d\n", callbackCalls.load());
    } else if (scenario == "exit-waiting") {
        // The process ends with the request outstanding and the library still loaded.
        block.callback = OnComplete;
        std::printf("started %d\n", async(&block));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::printf("end 1\n");
        // std::exit runs static destructors before it flushes stdio, so the line is flushed first.
        std::fflush(stdout);
        std::exit(0);
    } else if (scenario == "pages") {
        Find<VoidCall>(library, "OpenShoppingPage")(&block);
        Find<VoidCall>(library, "OpenMaterialPage")(&block);
    } else if (scenario == "windows") {
        // No Qt application in this process: nothing can be shown.
        std::printf("newarrival %d\n", Find<BlockCall>(library, "OpenInformationNewArrival")(&block));
        Find<VoidCall>(library, "OpenInformation")(&block);
        std::printf("updater %d\n", Find<BlockCall>(library, "GetUpdater")(&block));
        // object starts non-null so the output shows whether the call cleared it.
        void* object = &block;
        const auto getClassObject = Find<int32_t (*)(const void*, const void*, void**)>(library, "DllGetClassObject");
        const int32_t classResult = getClassObject(nullptr, nullptr, &object);
        std::printf("classobject %d %d\n", classResult, object == nullptr ? 1 : 0);
        std::printf("register %d\n", Find<NoArgCall>(library, "DllRegisterServer")());
        std::printf("null %d %d\n", async(nullptr), Find<BlockCall>(library, "GetInformationSync")(nullptr));
    }
    // Skipped after the unload scenario, which already closed the library; "end 1" marks a normal
    // finish.
    if (library) ::dlclose(library);
    std::printf("end 1\n");
    return 0;
}
