// CVtInternet: one HTTP request at a time over libcurl. GET or form POST, the status check,
// and the answer streamed into a sink in pieces whose size follows the Content-Length, with
// an optional listener that sees every piece and may cancel. Certificates of HTTPS servers
// are verified against the system's authorities; proxies come from the standard proxy
// environment variables. Failures are raised as CVtInternetException (codes 20000-20005,
// 2 for a cancel, 1040 for an answer larger than its sink allows).
#pragma once

#include "portico/VtException.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fl::portico {

// Receives the answer's bytes.
class Sink {
public:
    virtual ~Sink() = default;
    // False refuses the bytes (the sink is full or cannot write).
    virtual bool Write(const char* bytes, size_t count) = 0;
    virtual uint64_t Size() const = 0;
};

// The answer as text, up to a limit.
class TextSink final : public Sink {
public:
    explicit TextSink(size_t limit = kDefaultLimit) : limit_(limit) {}
    static constexpr size_t kDefaultLimit = 1u << 20;
    bool Write(const char* bytes, size_t count) override;
    uint64_t Size() const override { return text_.size(); }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    size_t limit_;
};

// The answer into a file opened (and truncated) for writing, up to a limit.
class FileSink final : public Sink {
public:
    explicit FileSink(uint64_t limit) : limit_(limit) {}
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool Open(const std::string& path);
    bool Write(const char* bytes, size_t count) override;
    uint64_t Size() const override { return size_; }
    // Flushes and closes; false when writing failed.
    bool Close();

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t limit_;
};

// Told about a request's progress; Progress returning false cancels it (code 2).
class ProgressListener {
public:
    virtual ~ProgressListener() = default;
    virtual void Begin(uint64_t total) = 0;  // the Content-Length, 0 when unknown
    virtual bool Progress(uint64_t received) = 0;
    virtual void End(uint64_t received) = 0;
    virtual void Failed(int code) = 0;
};

class CVtInternet {
public:
    // The User-Agent of every request: "CVtInternet" until a service sets it.
    static void SetAgentName(std::string agent);
    static std::string AgentName();

    // While set, every transfer in the process ends at its next progress point (within about
    // a second) with code 2. Set when the library is unloaded.
    static void AbortAll(bool abort);
    static bool Aborting();

    // The piece size for an answer of the given Content-Length (0 = unknown).
    static size_t PieceSize(uint64_t contentLength);

    void HttpGetToFile(const std::string& address, FileSink& sink, ProgressListener* listener);
    void HttpGetToText(const std::string& address, TextSink& sink, ProgressListener* listener);
    void HttpPostForm(const std::string& address, TextSink& sink, std::string_view body, ProgressListener* listener);

private:
    void Request(const std::string& address, Sink& sink, const std::string_view* body, ProgressListener* listener);
};

}  // namespace fl::portico
