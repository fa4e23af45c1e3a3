// The HTTP layer on libcurl.
#include "portico/VtInternet.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace fl::portico {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A server that sends nothing for this long has gone away.
constexpr long kStallSeconds = 60;
// Addresses longer than this are refused before libcurl parses them.
constexpr size_t kMaxAddressBytes = 2048;

// The mutex guards the agent string, which SetAgentName and AgentName may touch from different
// threads. The function-local static holds the default until a service sets a name.
std::mutex agentMutex;
std::string& AgentStorage() {
    static std::string agent = "CVtInternet";
    return agent;
}
// Read by OnProgress of every running transfer, so a single store affects them all.
std::atomic<bool> abortAll{false};

// The address split into its parts; nullopt when it cannot be (or is not HTTP or HTTPS).
struct AddressParts {
    std::string url;  // without user name and password
    std::string host;
    bool secure = false;
};

// Returns nullopt for an address that is empty, too long, unparsable, not http or https, or has no
// host.
std::optional<AddressParts> SplitAddress(const std::string& address) {
    if (address.empty() || address.size() > kMaxAddressBytes) return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::nullopt;
    AddressParts parts;
    char* part = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return std::nullopt;
    // Every string from curl_url_get is copied and then freed with curl_free.
    const std::string scheme = part;
    curl_free(part);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    parts.secure = scheme == "https";
    if (curl_url_get(url.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return std::nullopt;
    parts.host = part;
    curl_free(part);
    if (parts.host.empty()) return std::nullopt;
    // No user name or password goes to the server.
    curl_url_set(url.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);
    if (curl_url_get(url.get(), CURLUPART_URL, &part, 0) != CURLUE_OK) return std::nullopt;
    parts.url = part;
    curl_free(part);
    return parts;
}

// One running request: the status check before the first byte, then the answer cut into
// pieces for the sink and the listener.
struct Transfer {
    CURL* curl = nullptr;
    Sink& sink;
    ProgressListener* listener = nullptr;
    bool started = false;
    // Each piece is 1024 bytes until Start sets the size from the Content-Length. pending holds
    // the bytes not yet emitted, and pendingAt is the offset of the first one.
    size_t piece = 1024;
    std::string pending;
    size_t pendingAt = 0;
    // The callbacks run inside libcurl and must not throw, so they record the failure here;
    // Request rethrows it after curl_easy_perform.
    std::optional<CVtInternetException> error;

    Transfer(CURL* c, Sink& s, ProgressListener* l) : curl(c), sink(s), listener(l) {}

    // False with `error` set when the status is not 200.
    bool Start() {
        // Runs on the first write callback, or from Finish when the body was empty. In both cases
        // the headers have arrived, so the status is known.
        started = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status == 404) {
            error.emplace(kVtNotFound, std::to_string(status));
            return false;
        }
        // Every status other than 200 fails, including 3xx, because redirects are not followed.
        if (status != 200) {
            error.emplace(kVtRequest, std::to_string(status));
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // An unknown length (-1) or a length of 0 becomes a total of 0.
        const uint64_t total = length > 0 ? static_cast<uint64_t>(length) : 0;
        piece = CVtInternet::PieceSize(total);
        if (listener) listener->Begin(total);
        return true;
    }

    bool Emit(const char* bytes, size_t count) {
        // The listener is given the sink's running total, not the piece size. A refusing sink
        // gives kVtBadAnswer, and a false from the listener gives kVtCancelled.
        if (!sink.Write(bytes, count)) {
            error.emplace(kVtBadAnswer, "answer too large or not writable");
            return false;
        }
        if (listener && !listener->Progress(sink.Size())) {
            error.emplace(kVtCancelled);
            return false;
        }
        return true;
    }

    // Only whole pieces are emitted. For example, with a 1024-byte piece and 2500 bytes received,
    // two pieces go out and 452 bytes wait for the next call or for Finish.
    bool Take(const char* bytes, size_t count) {
        if (!started && !Start()) return false;
        pending.append(bytes, count);
        while (pending.size() - pendingAt >= piece) {
            if (!Emit(pending.data() + pendingAt, piece)) return false;
            pendingAt += piece;
        }
        pending.erase(0, pendingAt);
        pendingAt = 0;
        return true;
    }

    // Emits the remainder, which is shorter than a piece. Calling Start here also checks the
    // status of an answer that had no body.
    bool Finish() {
        if (!started && !Start()) return false;
        if (pending.empty()) return true;
        const bool ok = Emit(pending.data(), pending.size());
        pending.clear();
        return ok;
    }
};

size_t OnWrite(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    try {
        // Returning less than n makes libcurl stop with a write error. Request then throws
        // transfer.error in preference to that error.
        return transfer->Take(bytes, n) ? n : 0;
    } catch (...) {
        // Nothing may unwind through libcurl.
        transfer->error.emplace(kVtInternetUnexpected);
        return 0;
    }
}

// Called often because CURLOPT_NOPROGRESS is 0. A nonzero return ends the transfer with
// CURLE_ABORTED_BY_CALLBACK, which CodeOfCurl maps to kVtCancelled.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return abortAll.load() ? 1 : 0; }

int CodeOfCurl(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return kVtConnect;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return kVtBadAddress;
        case CURLE_ABORTED_BY_CALLBACK:
            return kVtCancelled;
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FAILED_INIT:
            return kVtInternetOpen;
        // All unlisted codes, including timeouts and TLS failures, become kVtRequest.
        default:
            return kVtRequest;
    }
}

}  // namespace

bool TextSink::Write(const char* bytes, size_t count) {
    // The size never exceeds the limit, so the subtraction cannot wrap. A chunk that would pass
    // the limit is refused whole, and nothing of it is appended.
    if (count > limit_ - text_.size()) return false;
    text_.append(bytes, count);
    return true;
}

FileSink::~FileSink() { Close(); }

bool FileSink::Open(const std::string& path) {
    Close();
    // With no O_CREAT the file must already exist. O_NOFOLLOW refuses a symbolic link in the last
    // path component.
    fd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    size_ = 0;
    return fd_ >= 0;
}

bool FileSink::Write(const char* bytes, size_t count) {
    if (fd_ < 0 || count > limit_ - size_) return false;
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        // Interrupted writes are retried and short writes continue the loop. A zero-byte write or
        // an error returns false without counting the bytes already written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    size_ += count;
    return true;
}

bool FileSink::Close() {
    // Closing a sink that is already closed returns true, so the destructor after an explicit
    // Close does nothing.
    if (fd_ < 0) return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

void CVtInternet::SetAgentName(std::string agent) {
    std::lock_guard lock(agentMutex);
    AgentStorage() = std::move(agent);
}

std::string CVtInternet::AgentName() {
    std::lock_guard lock(agentMutex);
    return AgentStorage();
}

void CVtInternet::AbortAll(bool abort) { abortAll.store(abort); }
bool CVtInternet::Aborting() { return abortAll.load(); }

// Lengths of 10240 and above give 10240, and lengths up to 1024, including unknown (0), give 1024.
// In between, the result is about a hundredth of the length, so 5000 gives 50 and 1025 gives 10.
size_t CVtInternet::PieceSize(uint64_t contentLength) {
    if (contentLength >= 10240) return 10240;
    if (contentLength > 1024) return static_cast<size_t>(contentLength / 100);
    return 1024;
}

void CVtInternet::HttpGetToFile(const std::string& address, FileSink& sink, ProgressListener* listener) {
    Request(address, sink, nullptr, listener);
}

void CVtInternet::HttpGetToText(const std::string& address, TextSink& sink, ProgressListener* listener) {
    Request(address, sink, nullptr, listener);
}

void CVtInternet::HttpPostForm(const std::string& address, TextSink& sink, std::string_view body,
                               ProgressListener* listener) {
    Request(address, sink, &body, listener);
}

void CVtInternet::Request(const std::string& address, Sink& sink, const std::string_view* body,
                          ProgressListener* listener) {
    // The failure is only recorded inside the try and thrown after it. The handle and the header
    // list are therefore freed before Failed runs and the exception leaves.
    std::optional<CVtInternetException> failure;
    bool otherError = false;
    try {
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl) throw CVtInternetException(kVtInternetOpen);
        const std::optional<AddressParts> parts = SplitAddress(address);
        if (!parts) throw CVtInternetException(kVtBadAddress);

        // The same two headers go with GET and POST; a secure request also asks past caches.
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
        // For a non-empty list, curl_slist_append returns the same head. release comes before
        // reset because reset with the pointer it already holds would free the list.
        auto add = [&](const std::string& line) {
            curl_slist* next = curl_slist_append(headers.get(), line.c_str());
            if (!next) throw CVtInternetException(kVtInternetUnexpected);
            headers.release();
            headers.reset(next);
        };
        add("Content-Type: application/x-www-form-urlencoded");
        add("User-Agent:" + AgentName());
        if (parts->secure) add("Pragma: no-cache");
        // No accept types and no "Expect: 100-continue" round trip.
        add("Accept:");
        add("Expect:");

        Transfer transfer(curl.get(), sink, listener);
        CURL* c = curl.get();
        curl_easy_setopt(c, CURLOPT_URL, parts->url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed, so a 3xx answer fails in Start.
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(c, CURLOPT_REFERER, parts->host.c_str());
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // A transfer that stays below 1 byte per second for kStallSeconds ends with a timeout,
        // which maps to kVtRequest.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
        // transfer lives in this frame and outlives curl_easy_perform, which is the only place the
        // callbacks use it.
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        if (body) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            // libcurl does not copy POSTFIELDS, so the body must stay valid until
            // curl_easy_perform returns; the caller's string_view outlives this call.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        } else {
            curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
        }

        const CURLcode result = curl_easy_perform(c);
        // A failure recorded by a callback takes priority over libcurl's own result code.
        if (transfer.error) throw *transfer.error;
        if (result != CURLE_OK) throw CVtInternetException(CodeOfCurl(result), curl_easy_strerror(result));
        if (!transfer.Finish()) throw *transfer.error;
        if (listener) listener->End(sink.Size());
        return;
    } catch (const CVtInternetException& e) {
        failure = e;
    } catch (...) {
        otherError = true;
    }
    if (otherError) {
        if (listener) listener->Failed(kVtInternetUnexpected);
        throw CVtInternetException(kVtInternetUnexpected);
    }
    // A cancel is rethrown without calling Failed, while every other code is reported to the
    // listener first.
    if (listener && failure->Code() != kVtCancelled) listener->Failed(failure->Code());
    throw *failure;
}

}  // namespace fl::portico
