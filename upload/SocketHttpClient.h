// SocketHttpClient: the upload's own minimal HTTP/1.1 client on one TCP connection (IPv4).
//
// Its owner connects, writes a request line, header lines and raw body bytes, and then reads
// one answer (HttpResponseParser). The socket is non-blocking and every wait (name look-up,
// connect, a full send buffer, the answer) polls it in short slices; between slices the
// owner's pump dispatches events and the progress window's Cancel ends the wait. No wait has
// a time-out of its own: the system reports the connect result, and Cancel ends the rest.
//
// Get one: Create(window, pump), Connect(host, port), the writes, ReadResponse(), Close().
// A client whose Connect failed is used again only after another Create, which makes a new
// socket. Failures are return values; Error() tells the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "upload/HttpError.h"
#include "upload/HttpResponseParser.h"
#include "upload/Progress.h"

namespace fl {

class SocketHttpClient {
public:
    enum ConnectState : int {
        kConnectPending = 0,  // also Connect's result when the wait ended for a quit request
        kConnectFailed = 1,
        kConnected = 2,
    };
    // Connect's result when the user cancelled the wait.
    static constexpr int kConnectCancelled = 3;

    // Answers a host name with an IPv4 address (network byte order), or nothing. It runs on a
    // helper thread so that the look-up can be waited for like any other wait.
    using Resolver = std::function<std::optional<uint32_t>(const std::string& host)>;

    static constexpr int kWaitSliceMs = 20;
    static constexpr size_t kReadBufferBytes = 4096;

    SocketHttpClient();
    ~SocketHttpClient();
    SocketHttpClient(const SocketHttpClient&) = delete;
    SocketHttpClient& operator=(const SocketHttpClient&) = delete;

    // Remembers the progress window (may be null: nothing cancels) and the pump (may be empty)
    // and makes a new TCP socket, closing any earlier one. False when no socket can be made.
    bool Create(Progress* window, PumpFunction pump = {});

    // Connects to a dotted IPv4 address (no look-up) or to the first IPv4 address of a host
    // name. Returns kConnected, kConnectFailed (the socket is then closed), kConnectPending
    // when a quit request ended the wait, or kConnectCancelled.
    int Connect(const std::string& host, int port);
    int State() const { return connectState_; }

    // Each write delivers all of its bytes or fails; a failure ends the transfer, and every
    // later write fails too. A cancel during a wait for the socket is a failure.
    bool WriteRaw(const void* bytes, size_t length);
    bool WriteLine(std::string_view text = {});            // text, then CR LF
    bool WriteRequestLine(std::string_view target);        // "POST " target " HTTP/1.1"
    bool WriteHeader(std::string_view name, std::string_view value);  // name ": " value

    // Reads one answer to its end; true when it was a complete "200 OK" with a body.
    bool ReadResponse();
    int ResponseState() const { return parser_.GetState(); }
    int64_t ContentLength() const { return parser_.ContentLength(); }
    // The body followed by a zero byte, or null when none was read.
    const char* Body() const { return parser_.Body(); }
    size_t BodySize() const { return parser_.BodySize(); }

    // Why the last connect, write or read failed.
    HttpError Error() const { return error_; }

    // Closes the connection; the body stays until the client is destroyed.
    bool Close();

    // Replaces the system's resolver (getaddrinfo).
    void SetResolver(Resolver resolver);

private:
    // kFailed: poll itself failed (not by a signal); the wait cannot go on.
    enum class WaitResult { kReady, kCancelled, kQuit, kFailed };

    WaitResult WaitFor(short events);
    // One slice of every wait: pump, then ask the progress window for Cancel.
    std::optional<WaitResult> Interrupted();
    std::optional<uint32_t> Lookup(const std::string& host, WaitResult& waited);
    bool FailWrite(HttpError error);
    void CloseSocket();

    int fd_ = -1;
    int connectState_ = kConnectPending;
    bool writeFailed_ = false;
    HttpError error_ = HttpError::kNone;
    Progress* window_ = nullptr;
    PumpFunction pump_;
    Resolver resolver_;
    HttpResponseParser parser_;
};

}  // namespace fl
