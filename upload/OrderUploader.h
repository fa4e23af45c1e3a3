// OrderUploader: one order submission's HTTP request. It sends four form fields ("key",
// "siteid", "type", "page") and every page file as one multipart/form-data POST over one
// connection, then reads the service's answer.
//
// The page files are the rendered upload files in order (cover first); the book enters only as
// plain values, so the uploader does not need the book model. One object serves one Send.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "upload/DialUpLibrary.h"
#include "upload/DialUpQuestions.h"
#include "upload/HttpError.h"
#include "upload/Progress.h"
#include "upload/SocketHttpClient.h"

namespace fl {

// What the upload needs of the book and its format.
struct OrderBook {
    int formatNumber = 0;     // 0 ... 8 in the format table
    int pageCount = 0;
    int coverResolution = 0;  // dots per inch of the cover image
    int coverWidth = 0;       // the cover sheet in pixels
    int coverHeight = 0;
};

// What the caller of an upload provides besides the data.
struct UploadContext {
    // Makes and shows the progress window of the transfer (caption 6048); destroying it closes
    // it. Without one there is no window and nothing cancels.
    std::function<std::unique_ptr<Progress>()> createProgress;
    // Called by every wait; may be empty.
    PumpFunction pump;
    // Asked when no connection can be made; without them the offer counts as declined.
    DialUpQuestions* questions = nullptr;
    // The dial-up step; the process's when null.
    DialUpLibrary* dialUp = nullptr;
    // How long the dial-up step waits before the connection is tried again.
    std::chrono::milliseconds dialUpWait = DialUpLibrary::kRetryWait;
    // Opens the order page (SubmitOrder only); the desktop's browser (xdg-open) when empty.
    std::function<bool(const std::string& address)> openAddress;
};

enum class UploadStatus {
    kAnswered = 0,    // a "200 OK" answer with a body was read
    kNoContent,       // the length could not be computed: a file cannot be opened or named
    kNoSocket,
    kNotConnected,    // no connection, and the user declined to retry
    kCancelled,       // Cancel, or a quit request, during the transfer
    kSendFailed,
    kFileReadFailed,  // a file could not be read while sending, or its size changed
    kAnswerFailed,    // the answer was not a complete "200 OK" with a body; see AnswerError()
};

const char* UploadStatusName(UploadStatus status);

class OrderUploader {
public:
    static constexpr const char* kBoundaryLine = "-----------------------------BOUNDARY";
    static constexpr const char* kClosingLine = "-----------------------------BOUNDARY--";
    static constexpr const char* kContentType = "multipart/form-data; boundary=---------------------------BOUNDARY";
    static constexpr const char* kUserAgent = "FoliantEditor1.0";
    static constexpr const char* kFileContentType = "Content-Type: image/jpeg";
    static constexpr size_t kPieceBytes = 4096;

    // Stores where to connect and the request target; opens nothing.
    OrderUploader(std::string host, std::string path, int port);

    // Fills the form lines and returns the exact length of the request body, or -1 when a
    // file cannot be opened as a regular file or its name cannot be sent.
    int64_t ComputeContentLength(std::string_view siteId, const std::vector<std::string>& files, const OrderBook& book);

    // Computes the length, connects (offering the dial-up step when that fails), writes the
    // request and reads the answer.
    UploadStatus Send(std::string_view hostHeader, std::string_view siteId, const std::vector<std::string>& files,
                      const OrderBook& book, const UploadContext& context);

    // The answer body (zero-terminated), or null when none was read.
    const char* Response() const { return socket_.Body(); }
    // Why the answer failed, after kAnswerFailed.
    HttpError AnswerError() const { return socket_.Error(); }

    const std::vector<std::string>& FormLines() const { return formLines_; }

    // The "type" field of a format number: "stitch-A4S", "stitch-A5W", "stitch-B5Q" or empty.
    static std::string TypeField(int formatNumber);
    // The disposition line of a file part, or empty when the name cannot be sent (a byte that
    // would end the quoted text or the line, or a name with no code-page-932 form).
    static std::string FileDispositionLine(const std::string& path);

private:
    void AddFormField(std::string_view name, std::string_view value);
    bool WriteHead(std::string_view hostHeader, int64_t contentLength);
    bool WriteFormFields();
    UploadStatus WriteFileParts(const std::vector<std::string>& files, Progress* progress);
    UploadStatus WriteFile(const std::string& path, int64_t expectedSize, Progress* progress);
    UploadStatus WriteFailure() const;

    SocketHttpClient socket_;
    std::string host_;
    std::string path_;
    int port_;
    std::vector<char> buffer_;
    std::vector<std::string> formLines_;
    std::vector<std::string> dispositionLines_;  // per file, from the length computation
    std::vector<int64_t> fileSizes_;
};

}  // namespace fl
