// One running editor per user: a lock file held with flock and a Unix-domain socket beside
// it. The first instance holds the lock and listens; a later one connects to ask the first
// to come forward or to hand over data (a path), then ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fl::platform {

struct InstanceRequest {
    enum Kind : uint32_t { Activate = 1, CopyData = 2 };
    Kind kind = Activate;
    uint32_t dataId = 0;              // CopyData: the sender's data identifier
    std::vector<unsigned char> data;  // CopyData: the bytes handed over
};

// Largest CopyData payload accepted; anything larger is refused.
constexpr size_t kMaxInstanceData = 64 * 1024;

// Lock and socket file names for an instance name, in the per-user runtime folder.
std::string InstanceLockPath(const std::string& name);
std::string InstanceSocketPath(const std::string& name);

class InstanceListener {
public:
    // Takes the lock of `name` and starts listening; nullptr when another process holds the
    // lock (or the lock or socket cannot be made).
    static std::unique_ptr<InstanceListener> TryAcquire(const std::string& name);
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // Readable when a later instance has connected; for the event loop to watch.
    int fd() const { return listenFd_; }
    // Accepts one pending connection and reads its request, waiting at most timeoutMs for
    // the peer. nullopt when nothing was pending or the request was malformed, too large,
    // or came from another user.
    std::optional<InstanceRequest> Accept(int timeoutMs);

private:
    InstanceListener(int lockFd, int listenFd, std::string socketPath)
        : lockFd_(lockFd), listenFd_(listenFd), socketPath_(std::move(socketPath)) {}
    int lockFd_;
    int listenFd_;
    std::string socketPath_;
};

// Connects to the first instance of `name` and delivers one request. False when no instance
// listens or the request could not be delivered.
bool SendToInstance(const std::string& name, const InstanceRequest& request);

// True when a first instance of `name` accepts connections.
bool InstanceReachable(const std::string& name);

}  // namespace fl::platform
