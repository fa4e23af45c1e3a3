// Keeps the editor to one running instance per user. The first instance keeps the
// listener for the life of the process; a later one brings the first forward, hands over
// its package file and ends.
#pragma once

#include "platform/instance.h"

#include <memory>
#include <string>

namespace fl {

class CInstanceGuard {
public:
    // Claims the instance `name`. With findOther, a process that could not claim it looks
    // for the running one; when none answers it counts as the first after all.
    CInstanceGuard(std::string name, bool findOther);

    bool IsFirst() const { return first_; }
    // Whether the other instance was found.
    bool OtherWindow() const { return otherFound_; }
    // Asks the other instance to come forward.
    bool Activate() const;
    // Hands a path to the other instance: data identifier 0, the path with its closing NUL.
    bool SendFile(const std::string& path) const;

    // The first instance's listener, to be kept while the process runs (null otherwise).
    std::unique_ptr<platform::InstanceListener> TakeListener() { return std::move(listener_); }

private:
    std::string name_;
    bool first_ = false;
    bool otherFound_ = false;
    std::unique_ptr<platform::InstanceListener> listener_;
};

}  // namespace fl
