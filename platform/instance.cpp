// Single-instance lock and hand-over channel.
#include "platform/instance.h"

#include "platform/bytes.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fl::platform {

namespace {

constexpr char kMagic[4] = {'F', 'L', 'I', 'N'};
constexpr size_t kHeaderSize = 16;  // magic, kind, data id, length

// A folder of ours alone: made 0700 when missing, and taken only when it is a real folder
// (not a link) that this user owns and nobody else can enter.
bool IsPrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// The lock and the socket live in the runtime folder, which is per user. Without one they go
// into a private folder in /tmp; another user may have taken its name there first, and then
// into one in the home folder, so that nobody else can keep us from listening.
std::string BasePath(const std::string& name) {
    const std::string dir = RuntimeFolder();
    if (dir != "/tmp") return dir + "/" + name;
    const std::string own = dir + "/" + name + "-" + std::to_string(::getuid());
    if (IsPrivateFolder(own)) return own + "/" + name;
    if (auto home = HomeFolder()) {
        const std::string inHome = *home + "/." + name + "-run";
        if (IsPrivateFolder(inHome)) return inHome + "/" + name;
    }
    return own + "/" + name;  // unusable: opening the lock there fails
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.size() >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads exactly n bytes before the deadline; false on timeout, error or end of stream.
bool ReadExact(int fd, unsigned char* buf, size_t n, int timeoutMs) {
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        ssize_t k = ::recv(fd, buf + got, n - got, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k <= 0) return false;
        got += static_cast<size_t>(k);
    }
    return true;
}

bool WriteExact(int fd, const unsigned char* buf, size_t n) {
    while (n > 0) {
        ssize_t k = ::send(fd, buf, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        buf += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

int Connect(const std::string& name) {
    sockaddr_un addr;
    if (!MakeAddress(InstanceSocketPath(name), &addr)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Only an editor of this same user gets our requests.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string InstanceLockPath(const std::string& name) { return BasePath(name); }
std::string InstanceSocketPath(const std::string& name) { return BasePath(name) + ".sock"; }

std::unique_ptr<InstanceListener> InstanceListener::TryAcquire(const std::string& name) {
    std::string lockPath = InstanceLockPath(name);
    int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) return nullptr;
    struct stat st {};
    if (::fstat(lockFd, &st) != 0 || st.st_uid != getuid() || !S_ISREG(st.st_mode) ||
        ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        return nullptr;
    }
    // We hold the lock, so a socket file left here belongs to an instance that has ended.
    std::string socketPath = InstanceSocketPath(name);
    ::unlink(socketPath.c_str());
    sockaddr_un addr;
    int fd = -1;
    if (MakeAddress(socketPath, &addr)) fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    mode_t old = ::umask(0077);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::listen(fd, 8) == 0;
    ::umask(old);
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::close(lockFd);
        return nullptr;
    }
    return std::unique_ptr<InstanceListener>(new InstanceListener(lockFd, fd, socketPath));
}

InstanceListener::~InstanceListener() {
    ::unlink(socketPath_.c_str());
    ::close(listenFd_);
    ::close(lockFd_);  // releases the lock
}

std::optional<InstanceRequest> InstanceListener::Accept(int timeoutMs) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<InstanceRequest> result;
    ucred cred{};
    socklen_t len = sizeof cred;
    unsigned char head[kHeaderSize];
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
        ReadExact(fd, head, sizeof head, timeoutMs) && std::memcmp(head, kMagic, 4) == 0) {
        uint32_t kind = GetLe32(head + 4);
        uint32_t size = GetLe32(head + 12);
        if ((kind == InstanceRequest::Activate || kind == InstanceRequest::CopyData) &&
            size <= kMaxInstanceData) {
            InstanceRequest req;
            req.kind = static_cast<InstanceRequest::Kind>(kind);
            req.dataId = GetLe32(head + 8);
            req.data.resize(size);
            if (size == 0 || ReadExact(fd, req.data.data(), size, timeoutMs)) result = std::move(req);
        }
    }
    ::close(fd);
    return result;
}

bool SendToInstance(const std::string& name, const InstanceRequest& request) {
    if (request.data.size() > kMaxInstanceData) return false;
    int fd = Connect(name);
    if (fd < 0) return false;
    unsigned char head[kHeaderSize];
    std::memcpy(head, kMagic, 4);
    SetLe32(head + 4, request.kind);
    SetLe32(head + 8, request.dataId);
    SetLe32(head + 12, static_cast<uint32_t>(request.data.size()));
    bool ok = WriteExact(fd, head, sizeof head) &&
              (request.data.empty() || WriteExact(fd, request.data.data(), request.data.size()));
    ::close(fd);
    return ok;
}

bool InstanceReachable(const std::string& name) {
    int fd = Connect(name);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace fl::platform
