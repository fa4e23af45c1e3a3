// The library's exports: each builds its service context from the parameter block, does
// its work inside a handler that turns every error into a result code, and ends. One
// asynchronous information request may be outstanding; unloading the library ends it.
#include "portico/portico.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "portico/InformationRequest.h"
#include "portico/InformationStore.h"
#include "portico/ServiceContext.h"
#include "portico/ServicePages.h"
#include "portico/Updater.h"
#include "portico/VtInternet.h"
#include "portico/windows/PorticoWindows.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace fl::portico {
namespace {

constexpr int32_t kNoThread = 2;
constexpr int32_t kNotFetched = 200;
constexpr int32_t kShown = 200;
constexpr int32_t kComClassNotAvailable = static_cast<int32_t>(0x80040111u);

// Everything the library keeps between calls: its module information and the one
// asynchronous request (its copy of the block and its thread).
struct LibraryState {
    ModuleVersionInfo module;
    std::mutex mutex;
    std::thread worker;
    std::atomic<bool> running{false};
    _ZvParamBlock block{};
};

LibraryState* state = nullptr;

// A worker still waiting on the network ends at its next progress point.
void StopWorker() {
    if (!state) return;
    CVtInternet::AbortAll(true);
    std::lock_guard lock(state->mutex);
    if (state->worker.joinable()) state->worker.join();
}

__attribute__((constructor)) void LibraryStart() {
    CVtInternet::AbortAll(false);
    state = new LibraryState;
    state->module = ModuleVersionInfo::OfThisLibrary();
    // The TLS library cleans up at process exit through its own exit handler; ours is
    // registered after it, so it runs first and no worker is left using what is gone.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::atexit(StopWorker);
}

__attribute__((destructor)) void LibraryStop() {
    if (!state) return;
    StopWorker();
    delete state;
    state = nullptr;
}

// One export's service context with what it stands on.
class Call {
public:
    explicit Call(const _ZvParamBlock& block)
        : registry_(platform::Registry::DefaultPath()),
          context_(block, registry_, PorticoOptions::Load(OptionsPath()), CurrentStringTable(),
                   state ? state->module : ModuleVersionInfo{}) {}

    bool Valid() const { return context_.Valid(); }
    ServiceContext& Context() { return context_; }
    InformationStore Store() {
        return InformationStore(registry_, context_.ProductCode(), context_.Options());
    }

private:
    static std::string OptionsPath() {
        return platform::ExecutableFolder().value_or("./") + LoadString(kStrOptionsFile);
    }

    platform::Registry registry_;
    ServiceContext context_;
};

int32_t InformationSync(const _ZvParamBlock& block) {
    try {
        Call call(block);
        if (!call.Valid()) return kNotFetched;
        return GetInformation(call.Context(), ContentFolderOf(call.Context().ProductCode()));
    } catch (const CVtException& e) {
        return e.Code();
    } catch (...) {
        return kNotFetched;
    }
}

void Worker() {
    const int32_t result = InformationSync(state->block);
    const ZvCompletionCallback callback = state->block.callback;
    // A library being unloaded calls nobody back.
    if (callback && !CVtInternet::Aborting()) callback(result);
    std::memset(&state->block, 0, sizeof state->block);
    state->running = false;
}

void OpenPage(_ZvParamBlock* block, ServicePage page) {
    if (!block) return;
    try {
        Call call(*block);
        if (!call.Valid()) return;
        const std::string address = ServicePageAddress(page, call.Context());
        if (!address.empty()) platform::ShellOpen(address);
    } catch (...) {
    }
}

}  // namespace
}  // namespace fl::portico

using namespace fl::portico;

extern "C" {

int32_t GetInformationAsync(_ZvParamBlock* block) {
    if (!block || !state) return kNoThread;
    std::lock_guard lock(state->mutex);
    // One request at a time: a second one while the first runs cannot be started.
    if (state->running) return kNoThread;
    if (state->worker.joinable()) state->worker.join();
    std::memcpy(&state->block, block, sizeof state->block);
    state->running = true;
    try {
        state->worker = std::thread(Worker);
    } catch (...) {
        state->running = false;
        std::memset(&state->block, 0, sizeof state->block);
        return kNoThread;
    }
    return 0;
}

int32_t GetInformationSync(_ZvParamBlock* block) {
    if (!block) return kNotFetched;
    return InformationSync(*block);
}

void OpenInformation(_ZvParamBlock* block) {
    if (!block) return;
    try {
        Call call(*block);
        if (!call.Valid()) return;
        InformationStore store = call.Store();
        ShowInformationWindow(block->ownerWindow, call.Context(), store);
    } catch (...) {
    }
}

int32_t OpenInformationNewArrival(_ZvParamBlock* block) {
    if (!block) return 0;
    try {
        Call call(*block);
        if (!call.Valid()) return 0;
        InformationStore store = call.Store();
        if (!store.NewArrivalOption()) return 0;
        return ShowInformationWindow(block->ownerWindow, call.Context(), store) ? kShown : 0;
    } catch (...) {
        return 0;
    }
}

int32_t GetUpdater(_ZvParamBlock* block) {
    if (!block) return 100;
    try {
        Call call(*block);
        if (!call.Valid()) return 100;
        const std::unique_ptr<UpdaterUi> ui = MakeUpdaterUi(block->ownerWindow, call.Context().Table());
        if (!ui) return 100;
        return RunWhileWindowsLive([&] { return RunUpdater(call.Context(), *block, *ui); });
    } catch (const CVtException& e) {
        return e.Code();
    } catch (...) {
        return 100;
    }
}

void OpenMaterialPage(_ZvParamBlock* block) { OpenPage(block, ServicePage::kMaterial); }
void OpenShoppingPage(_ZvParamBlock* block) { OpenPage(block, ServicePage::kShopping); }

int32_t DllCanUnloadNow(void) { return state && state->running ? 1 : 0; }

int32_t DllGetClassObject(const void*, const void*, void** object) {
    if (object) *object = nullptr;
    return kComClassNotAvailable;
}

int32_t DllRegisterServer(void) { return 0; }

}  // extern "C"
