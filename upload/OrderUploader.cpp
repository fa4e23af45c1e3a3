// The multipart order request.
#include "upload/OrderUploader.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/codepage.h"

namespace fl {

namespace {

// The CR LF that WriteLine adds after every line. The length computation adds it once per written
// line so that the total matches the bytes sent.
constexpr int64_t kLineEnd = 2;  // CR LF

// A regular file's size, or -1. Opened without blocking so that a named pipe cannot stall us.
int64_t RegularFileSize(const std::string& path) {
    // With O_NONBLOCK, opening a FIFO that has no writer returns at once instead of waiting. The
    // descriptor is used only for fstat and is then closed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    // A directory, device or pipe, or a path that fails to open or stat, gives -1.
    // ComputeContentLength turns that into a failure.
    return regular ? static_cast<int64_t>(st.st_size) : -1;
}

// Lower case for the ASCII letters of code-page-932 text; the second byte of a double-byte
// character is left alone even where it looks like a letter.
std::string LowerCp932(std::string_view text) {
    std::string lower(text);
    // Stepping by each character's length keeps a lead byte and its trail byte together, and only
    // single-byte characters are lowered.
    for (size_t i = 0; i < lower.size();) {
        const size_t length = platform::CharLengthAt(lower, i);
        if (length == 1 && lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
        i += length;
    }
    return lower;
}

// Deleter for unique_ptr, so that each return path in WriteFile closes the file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Fixed strings for diagnostics. The last return covers a value outside the enumeration.
const char* UploadStatusName(UploadStatus status) {
    switch (status) {
    case UploadStatus::kAnswered: return "answered";
    case UploadStatus::kNoContent: return "a page file cannot be opened";
    case UploadStatus::kNoSocket: return "no socket";
    case UploadStatus::kNotConnected: return "not connected";
    case UploadStatus::kCancelled: return "cancelled";
    case UploadStatus::kSendFailed: return "send failed";
    case UploadStatus::kFileReadFailed: return "a page file could not be read";
    case UploadStatus::kAnswerFailed: return "the answer was not accepted";
    }
    return "unknown";
}

OrderUploader::OrderUploader(std::string host, std::string path, int port)
    : host_(std::move(host)), path_(std::move(path)), port_(port) {}

// Three format numbers share each type: 0 to 2, 3 to 5 and 6 to 8, so format 4 gives "stitch-A5W".
// Any other number, including a negative one, gives an empty value that is still sent as the
// field.
std::string OrderUploader::TypeField(int formatNumber) {
    if (formatNumber >= 0 && formatNumber <= 2) return "stitch-A4S";
    if (formatNumber >= 3 && formatNumber <= 5) return "stitch-A5W";
    if (formatNumber >= 6 && formatNumber <= 8) return "stitch-B5Q";
    return {};
}

std::string OrderUploader::FileDispositionLine(const std::string& path) {
    // Only the part after the last '/' is sent as the file name. A path without '/' is used whole.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(name);
    // A name with no code-page-932 form, or an empty one such as a path ending in '/', makes the
    // file unsendable.
    if (!cp932 || cp932->empty()) return {};
    // A quote or a control character would end the quoted name or the header line early.
    for (unsigned char c : *cp932) {
        if (c < 0x20 || c == '"' || c == 0x7F) return {};
    }
    // The field name is the lowered file name without its last extension. "/tmp/Page01.JPG" gives
    // name "page01" and filename "page01.jpg", and a name with no dot uses the whole name for
    // both.
    const std::string file = LowerCp932(*cp932);
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    return "Content-Disposition: form-data; name=\"" + stem + "\"; filename=\"" + file + "\"";
}

// Each field is four lines: the boundary, its disposition, an empty line and the value.
// WriteFormFields sends them with CR LF after each.
void OrderUploader::AddFormField(std::string_view name, std::string_view value) {
    formLines_.emplace_back(kBoundaryLine);
    formLines_.push_back("Content-Disposition: form-data; name=\"" + std::string(name) + "\"");
    formLines_.emplace_back();
    formLines_.emplace_back(value);
}

// Clears and refills the per-request vectors. It must run before WriteFileParts, which reads
// dispositionLines_ and fileSizes_ by file position. Each file adds a boundary, a disposition
// line, a content type, an empty line, the file bytes and a CR LF.
int64_t OrderUploader::ComputeContentLength(std::string_view siteId, const std::vector<std::string>& files,
                                            const OrderBook& book) {
    formLines_.clear();
    dispositionLines_.clear();
    fileSizes_.clear();
    AddFormField("key", "upload");
    AddFormField("siteid", siteId);
    AddFormField("type", TypeField(book.formatNumber));
    AddFormField("page", std::to_string(book.pageCount));

    int64_t length = 0;
    for (const std::string& line : formLines_) length += static_cast<int64_t>(line.size()) + kLineEnd;
    const int64_t boundary = static_cast<int64_t>(std::string_view(kBoundaryLine).size());
    const int64_t fileType = static_cast<int64_t>(std::string_view(kFileContentType).size());
    for (const std::string& path : files) {
        const int64_t size = RegularFileSize(path);
        std::string disposition = FileDispositionLine(path);
        // The first file that is not a regular file, or whose name cannot be sent, makes the whole
        // computation return -1 before anything is connected.
        if (size < 0 || disposition.empty()) return -1;
        length += boundary + kLineEnd;
        // For a 1000-byte file with disposition line D, this adds D + 2, then 24 + 2 for
        // "Content-Type: image/jpeg", 2 for the empty line, and 1000 + 2 for the bytes and the CR
        // LF after them.
        length += static_cast<int64_t>(disposition.size()) + kLineEnd + fileType + kLineEnd + kLineEnd + size + kLineEnd;
        dispositionLines_.push_back(std::move(disposition));
        // Kept so that WriteFile can check that exactly the announced number of bytes goes out.
        fileSizes_.push_back(size);
    }
    // The closing boundary ends the body. Its CR LF is counted because it is sent with WriteLine.
    length += static_cast<int64_t>(std::string_view(kClosingLine).size()) + kLineEnd;
    return length;
}

// Writes the header block in a fixed order, ending with the empty line. The && chain stops at the
// first failed write, whose reason stays in the socket for WriteFailure.
bool OrderUploader::WriteHead(std::string_view hostHeader, int64_t contentLength) {
    return socket_.WriteRequestLine(path_) && socket_.WriteHeader("Content-Type", kContentType) &&
           socket_.WriteHeader("User-Agent", kUserAgent) && socket_.WriteHeader("Host", hostHeader) &&
           socket_.WriteHeader("Content-Length", std::to_string(contentLength)) &&
           socket_.WriteHeader("Connection", "close") && socket_.WriteLine();
}

bool OrderUploader::WriteFormFields() {
    for (const std::string& line : formLines_) {
        if (!socket_.WriteLine(line)) return false;
    }
    return true;
}

// Cancel and a quit request both become kCancelled. Every other write error becomes kSendFailed.
UploadStatus OrderUploader::WriteFailure() const {
    const HttpError error = socket_.Error();
    return error == HttpError::kCancelled || error == HttpError::kQuit ? UploadStatus::kCancelled
                                                                       : UploadStatus::kSendFailed;
}

// Sends the file in kPieceBytes pieces through buffer_, which WriteFileParts has sized. A short
// read marks the end of the file.
UploadStatus OrderUploader::WriteFile(const std::string& path, int64_t expectedSize, Progress* progress) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file) return UploadStatus::kFileReadFailed;
    int64_t sent = 0;
    for (;;) {
        const size_t got = std::fread(buffer_.data(), 1, kPieceBytes, file.get());
        if (std::ferror(file.get())) return UploadStatus::kFileReadFailed;
        // The length is already announced: a file that grew must not send more than counted.
        if (sent + static_cast<int64_t>(got) > expectedSize) return UploadStatus::kFileReadFailed;
        if (!socket_.WriteRaw(buffer_.data(), got)) return WriteFailure();
        sent += static_cast<int64_t>(got);
        // Cancel is checked once per piece, so it takes effect after at most one 4096-byte write.
        // The request is then left unfinished.
        if (progress && progress->CancelRequested()) return UploadStatus::kCancelled;
        // Read errors were handled above, so a short read means end of file. A file whose size is
        // a multiple of 4096 ends with one extra read that returns 0 bytes.
        if (got < kPieceBytes) break;
    }
    if (sent != expectedSize) return UploadStatus::kFileReadFailed;  // the file shrank
    file.reset();
    // The bar moves once per finished file, matching the range set in Send.
    if (progress) progress->StepIt();
    return UploadStatus::kAnswered;
}

UploadStatus OrderUploader::WriteFileParts(const std::vector<std::string>& files, Progress* progress) {
    // Allocated for this send only; Send frees it at the end.
    buffer_.assign(kPieceBytes, 0);
    for (size_t i = 0; i < files.size(); ++i) {
        // Index i into dispositionLines_ and fileSizes_ relies on ComputeContentLength having run
        // on the same file list.
        if (!socket_.WriteLine(kBoundaryLine) || !socket_.WriteLine(dispositionLines_[i]) ||
            !socket_.WriteLine(kFileContentType) || !socket_.WriteLine())
            return WriteFailure();
        const UploadStatus status = WriteFile(files[i], fileSizes_[i], progress);
        if (status != UploadStatus::kAnswered) return status;
        // The CR LF after the file bytes, which the length counts as the trailing kLineEnd.
        if (!socket_.WriteLine()) return WriteFailure();
    }
    return UploadStatus::kAnswered;
}

// Writes the head, the form fields, the file parts and the closing boundary, then reads the
// answer. Each step runs only while the status is still kAnswered, so the first failure decides
// the result.
UploadStatus OrderUploader::Send(std::string_view hostHeader, std::string_view siteId,
                                 const std::vector<std::string>& files, const OrderBook& book,
                                 const UploadContext& context) {
    const int64_t contentLength = ComputeContentLength(siteId, files, book);
    // A -1 from the length computation stops here, before any window or socket exists.
    if (contentLength <= 0) return UploadStatus::kNoContent;

    // The window lives until this function returns, which closes it.
    std::unique_ptr<Progress> progress = context.createProgress ? context.createProgress() : nullptr;
    DialUpLibrary& dialUp = context.dialUp ? *context.dialUp : DialUpLibrary::Instance();

    // A failed Connect has closed its socket, so each retry after the dial-up step starts with a
    // fresh Create. A quit during connecting comes back as kConnectPending and, like Cancel, ends
    // as kCancelled.
    if (!socket_.Create(progress.get(), context.pump)) return UploadStatus::kNoSocket;
    for (;;) {
        const int connected = socket_.Connect(host_, port_);
        if (connected == SocketHttpClient::kConnected) break;
        if (connected == SocketHttpClient::kConnectCancelled || connected == SocketHttpClient::kConnectPending)
            return UploadStatus::kCancelled;
        // Without questions nothing can be offered, so a failed connect ends as kNotConnected. It
        // also ends so when the dial-up step returns false.
        if (!context.questions || !dialUp.OfferConnection(progress.get(), *context.questions, context.dialUpWait))
            return UploadStatus::kNotConnected;
        if (!socket_.Create(progress.get(), context.pump)) return UploadStatus::kNoSocket;
    }

    if (progress) {
        // One step per file: with 3 files the range is 0 to 3, and each finished file adds 1.
        progress->SetRange(0, static_cast<int>(files.size()));
        progress->SetStep(1);
    }
    UploadStatus status = UploadStatus::kAnswered;
    if (!WriteHead(hostHeader, contentLength) || !WriteFormFields()) status = WriteFailure();
    if (status == UploadStatus::kAnswered) status = WriteFileParts(files, progress.get());
    if (status == UploadStatus::kAnswered && !socket_.WriteLine(kClosingLine)) status = WriteFailure();
    if (status == UploadStatus::kAnswered && !socket_.ReadResponse())
        status = WriteFailure() == UploadStatus::kCancelled ? UploadStatus::kCancelled : UploadStatus::kAnswerFailed;
    // Close resets only the descriptor and the connection state and leaves the answer's parser as
    // it is.
    socket_.Close();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return status;
}

}  // namespace fl
