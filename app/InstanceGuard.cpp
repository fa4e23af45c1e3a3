// Single-instance guard of the editor.
#include "app/InstanceGuard.h"

namespace fl {

CInstanceGuard::CInstanceGuard(std::string name, bool findOther) : name_(std::move(name)) {
    // Holding the listener makes this the first instance; the guard keeps it for its whole
    // lifetime.
    listener_ = platform::InstanceListener::TryAcquire(name_);
    if (listener_) {
        first_ = true;
        return;
    }
    // Without a listener, this still counts as first when findOther is false or no other instance
    // answers.
    otherFound_ = findOther && platform::InstanceReachable(name_);
    first_ = !otherFound_;
}

bool CInstanceGuard::Activate() const {
    if (!otherFound_) return false;
    platform::InstanceRequest request;
    request.kind = platform::InstanceRequest::Activate;
    return platform::SendToInstance(name_, request);
}

bool CInstanceGuard::SendFile(const std::string& path) const {
    if (!otherFound_) return false;
    platform::InstanceRequest request;
    request.kind = platform::InstanceRequest::CopyData;
    request.dataId = 0;
    // Sends the path's bytes plus a terminating zero as data block 0.
    request.data.assign(path.begin(), path.end());
    request.data.push_back(0);
    return platform::SendToInstance(name_, request);
}

}  // namespace fl
