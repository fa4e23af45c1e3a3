// The upload's HTTP client on a non-blocking POSIX socket.
#include "upload/SocketHttpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fl {

namespace {

// Gives the first IPv4 address from getaddrinfo, in network byte order as sin_addr stores it. An
// error, or no IPv4 entry, gives nullopt.
std::optional<uint32_t> SystemResolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::optional<uint32_t> address;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        // The length check keeps the cast to sockaddr_in within the returned address.
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in)) {
            address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            break;
        }
    }
    ::freeaddrinfo(found);
    return address;
}

// What the look-up thread hands back. Shared, so that a cancelled wait can leave the thread
// to finish on its own.
struct LookupState {
    // The thread writes finished and address only while holding this mutex, and the waiter reads
    // them only while holding it.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::optional<uint32_t> address;
};

}  // namespace

// The system look-up is the default; SetResolver with an empty function brings it back.
SocketHttpClient::SocketHttpClient() : resolver_(SystemResolve) {}

SocketHttpClient::~SocketHttpClient() { CloseSocket(); }

void SocketHttpClient::SetResolver(Resolver resolver) {
    resolver_ = resolver ? std::move(resolver) : Resolver(SystemResolve);
}

// Resets every per-connection field, the parser included, and opens a new non-blocking socket. It
// is needed before each Connect, since a failed Connect closes the socket. A failure records
// kNoSocket.
bool SocketHttpClient::Create(Progress* window, PumpFunction pump) {
    CloseSocket();
    window_ = window;
    pump_ = std::move(pump);
    connectState_ = kConnectPending;
    writeFailed_ = false;
    error_ = HttpError::kNone;
    parser_ = HttpResponseParser();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = HttpError::kNoSocket;
        return false;
    }
    return true;
}

// After the first call fd_ is -1, so a second call, such as the destructor's, does nothing.
void SocketHttpClient::CloseSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// The pump is asked first, so a quit request wins over a Cancel seen in the same slice.
std::optional<SocketHttpClient::WaitResult> SocketHttpClient::Interrupted() {
    if (pump_ && !pump_()) return WaitResult::kQuit;
    if (window_ && window_->CancelRequested()) return WaitResult::kCancelled;
    return std::nullopt;
}

// Polls in slices of kWaitSliceMs and runs the pump and the cancel check after every slice. A
// ready socket is reported only after that check, so an interruption always wins. EINTR just
// starts another slice.
SocketHttpClient::WaitResult SocketHttpClient::WaitFor(short events) {
    for (;;) {
        pollfd p{fd_, events, 0};
        const int ready = ::poll(&p, 1, kWaitSliceMs);
        // Taken at once: the pump and the cancel check below make calls of their own.
        const int pollError = ready < 0 ? errno : 0;
        if (auto stop = Interrupted()) return *stop;
        if (ready > 0) return WaitResult::kReady;
        if (ready < 0 && pollError != EINTR) return WaitResult::kFailed;
    }
}

// The look-up runs on a detached thread so that this wait can keep pumping events and can be left
// early. The thread holds the shared state and its own copies of host and resolver, so it can
// finish after the wait is abandoned without touching this object.
std::optional<uint32_t> SocketHttpClient::Lookup(const std::string& host, WaitResult& waited) {
    waited = WaitResult::kReady;
    auto state = std::make_shared<LookupState>();
    try {
        std::thread([state, host, resolve = resolver_] {
            std::optional<uint32_t> address = resolve(host);
            std::lock_guard lock(state->mutex);
            state->address = address;
            state->finished = true;
            state->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started, so the look-up blocks here and waited stays kReady.
        return resolver_(host);  // no thread to spare: look up here, without the pump
    }
    std::unique_lock lock(state->mutex);
    for (;;) {
        // The predicate covers spurious wake-ups and a notify sent before the wait began.
        if (state->done.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs), [&] { return state->finished; }))
            return state->address;
        // The lock is released while pumping so that the look-up thread can publish its result in
        // the meantime.
        lock.unlock();
        const std::optional<WaitResult> stop = Interrupted();
        lock.lock();
        if (stop) {
            waited = *stop;
            return std::nullopt;
        }
    }
}

// Returns kConnected, kConnectFailed, kConnectCancelled or kConnectPending, and a dotted IPv4 text
// skips the look-up. Every failure after the socket check closes the socket through fail, so a
// retry needs Create first.
int SocketHttpClient::Connect(const std::string& host, int port) {
    if (fd_ < 0) {
        error_ = HttpError::kNoSocket;
        return kConnectFailed;
    }
    auto fail = [this](HttpError error, int result) {
        CloseSocket();
        error_ = error;
        // A quit is returned as kConnectPending and leaves the state pending. Every other failure
        // marks the connection failed.
        connectState_ = result == kConnectPending ? kConnectPending : kConnectFailed;
        return result;
    };
    // Checked before the look-up, so a bad port costs no name resolution.
    if (port < 1 || port > 65535) return fail(HttpError::kBadPort, kConnectFailed);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        WaitResult waited;
        const std::optional<uint32_t> found = Lookup(host, waited);
        if (waited == WaitResult::kCancelled) return fail(HttpError::kCancelled, kConnectCancelled);
        if (waited == WaitResult::kQuit) return fail(HttpError::kQuit, kConnectPending);
        if (!found) return fail(HttpError::kLookupFailed, kConnectFailed);
        address.sin_addr.s_addr = *found;
    }

    connectState_ = kConnectPending;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A non-blocking connect normally reports EINPROGRESS. The result is known once the socket
        // is writable, and SO_ERROR then tells whether it succeeded.
        if (errno != EINPROGRESS && errno != EINTR) return fail(HttpError::kConnectFailed, kConnectFailed);
        switch (WaitFor(POLLOUT)) {
        case WaitResult::kCancelled: return fail(HttpError::kCancelled, kConnectCancelled);
        case WaitResult::kQuit: return fail(HttpError::kQuit, kConnectPending);
        case WaitResult::kFailed: return fail(HttpError::kConnectFailed, kConnectFailed);
        case WaitResult::kReady: break;
        }
        int soError = 0;
        socklen_t size = sizeof soError;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &size) != 0 || soError != 0)
            return fail(HttpError::kConnectFailed, kConnectFailed);
    }
    connectState_ = kConnected;
    error_ = HttpError::kNone;
    // A fresh parser for each connection, so nothing from an earlier attempt mixes into the
    // answer.
    parser_ = HttpResponseParser();
    return kConnected;
}

// writeFailed_ makes later writes fail at once, so a chain of writes cannot send lines after a gap
// in the request.
bool SocketHttpClient::FailWrite(HttpError error) {
    writeFailed_ = true;
    error_ = error;
    return false;
}

bool SocketHttpClient::WriteRaw(const void* bytes, size_t length) {
    if (connectState_ != kConnected || fd_ < 0) return FailWrite(HttpError::kNotConnected);
    // The first error is kept; later calls return false without changing error_.
    if (writeFailed_) return false;
    const char* p = static_cast<const char*>(bytes);
    while (length > 0) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. The error comes back from send
        // instead, and a partial send continues from where it stopped.
        const ssize_t sent = ::send(fd_, p, length, MSG_NOSIGNAL);
        if (sent > 0) {
            p += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            switch (WaitFor(POLLOUT)) {
            case WaitResult::kCancelled: return FailWrite(HttpError::kCancelled);
            case WaitResult::kQuit: return FailWrite(HttpError::kQuit);
            case WaitResult::kFailed: return FailWrite(HttpError::kSendFailed);
            case WaitResult::kReady: continue;
            }
        }
        return FailWrite(HttpError::kSendFailed);
    }
    // The pump runs once after each finished write, so a quit request is seen even when the socket
    // never blocks.
    if (pump_ && !pump_()) return FailWrite(HttpError::kQuit);
    return true;
}

// Each line goes out as one write together with its CR LF, the two bytes the length computation
// adds per line.
bool SocketHttpClient::WriteLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    return WriteRaw(line.data(), line.size());
}

bool SocketHttpClient::WriteRequestLine(std::string_view target) {
    std::string line = "POST ";
    line.append(target);
    line.append(" HTTP/1.1");
    return WriteLine(line);
}

bool SocketHttpClient::WriteHeader(std::string_view name, std::string_view value) {
    std::string line(name);
    line.append(": ");
    line.append(value);
    return WriteLine(line);
}

// Feeds received bytes to a fresh parser until it is done. The peer closing the connection calls
// Finish, so a cut-off answer fails. The result is false only in the parser's error state, and
// error_ takes the parser's reason.
bool SocketHttpClient::ReadResponse() {
    parser_ = HttpResponseParser();
    if (connectState_ != kConnected || fd_ < 0) {
        parser_.Abort(HttpError::kNotConnected);
        error_ = HttpError::kNotConnected;
        return false;
    }
    uint8_t buffer[kReadBufferBytes];
    while (!parser_.Done()) {
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            // Bytes that Feed leaves over after a finished body are dropped.
            parser_.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(got)));
            continue;
        }
        if (got == 0) {
            parser_.Finish();
            break;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            parser_.Abort(HttpError::kReceiveFailed);
            break;
        }
        // Nothing has arrived yet, so wait for readable data. An interruption aborts the parser,
        // which ends the loop because Abort makes it Done.
        switch (WaitFor(POLLIN)) {
        case WaitResult::kCancelled: parser_.Abort(HttpError::kCancelled); break;
        case WaitResult::kQuit: parser_.Abort(HttpError::kQuit); break;
        case WaitResult::kFailed: parser_.Abort(HttpError::kReceiveFailed); break;
        case WaitResult::kReady: break;
        }
    }
    error_ = parser_.Error();
    return parser_.GetState() != HttpResponseParser::kError;
}

// Reports whether a connection was open. The state goes back to pending, so writes fail until the
// next Create and Connect.
bool SocketHttpClient::Close() {
    const bool wasConnected = connectState_ == kConnected;
    CloseSocket();
    connectState_ = kConnectPending;
    return wasConnected;
}

}  // namespace fl
