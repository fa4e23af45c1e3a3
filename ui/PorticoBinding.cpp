// The editor's binding to portico.
#include "ui/PorticoBinding.h"

#include "app/FileUtil.h"
#include "portico/portico.h"
#include "ui/FrameMessages.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstring>

namespace fl::ui {

namespace {

constexpr int kFileVersionField = 3;

}  // namespace

// The client is made on the first call and never deleted, so its destructor does not run for this
// instance.
PorticoClient& PorticoClient::Instance() {
    // Kept to the very end of the process: the library's worker may call back while static
    // objects are being destroyed.
    static PorticoClient* client = new PorticoClient(VersionString("/proc/self/exe", kFileVersionField));
    return *client;
}

PorticoClient::PorticoClient(std::string productVersion) : productVersion_(std::move(productVersion)) {}

// Clears the window and owner under the lock, so a late OnComplete or MakeBlock cannot read
// pointers to a destroyed window.
PorticoClient::~PorticoClient() { SetNotificationWindow(nullptr); }

void PorticoClient::SetNotificationWindow(QObject* window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    // qobject_cast gives null when the window is not a QWidget; the block then carries no owner
    // window while notifications still go to window_.
    owner_ = qobject_cast<QWidget*>(window);
}

QObject* PorticoClient::NotificationWindow() const {
    std::lock_guard lock(mutex_);
    return window_;
}

_ZvParamBlock PorticoClient::MakeBlock(bool withCallback) const {
    _ZvParamBlock block;
    // Zeroing first leaves every unused field and byte at zero, so a version cut to the field's
    // size minus one byte still ends in a terminator.
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.productCode, kProductCode, std::strlen(kProductCode) + 1);
    std::memcpy(block.productVersion, productVersion_.data(),
                std::min(productVersion_.size(), sizeof block.productVersion - 1));
    {
        std::lock_guard lock(mutex_);
        // Read under the lock because SetNotificationWindow may run on another thread at the same
        // time.
        block.ownerWindow = reinterpret_cast<uintptr_t>(owner_);
    }
    // Only GetInformationAsync asks for the callback; the two Open calls pass none.
    if (withCallback) block.callback = &PorticoClient::OnComplete;
    return block;
}

void PorticoClient::OnComplete(int32_t result) {
    PorticoClient& client = Instance();
    // Holding the lock keeps window_ from being cleared between the test and the post.
    std::lock_guard lock(client.mutex_);
    // Posted, not sent: the main thread may itself be waiting for the library's worker.
    if (client.window_) PostFrameMessage(client.window_, UM_INFO_NOTIFY, result, 0);
}

int32_t PorticoClient::GetInformationAsync() {
    _ZvParamBlock block = MakeBlock(true);
    return ::GetInformationAsync(&block);
}

int32_t PorticoClient::OpenInformationNewArrival() {
    _ZvParamBlock block = MakeBlock(false);
    return ::OpenInformationNewArrival(&block);
}

void PorticoClient::OpenInformation() {
    _ZvParamBlock block = MakeBlock(false);
    ::OpenInformation(&block);
}

PorticoBinding::PorticoBinding(QWidget* frame, PorticoClient& client)
    : QObject(frame), frame_(frame), client_(client) {
    setObjectName(QStringLiteral("PorticoBinding"));
}

PorticoBinding::~PorticoBinding() {
    // Clears only when this frame is still the registered window, so a registration made by
    // someone else is left alone.
    if (client_.NotificationWindow() == frame_) client_.SetNotificationWindow(nullptr);
}

void PorticoBinding::OnActivation() {
    // Later activations do nothing: the frame is registered and the request sent once per binding.
    if (started_) return;
    started_ = true;
    client_.SetNotificationWindow(frame_);
    client_.GetInformationAsync();
}

void PorticoBinding::OnAnnounce() { client_.OpenInformation(); }

void PorticoBinding::OnInfoNotify(intptr_t result) {
    // Any other result is ignored.
    if (result == 0) client_.OpenInformationNewArrival();
}

}  // namespace fl::ui
