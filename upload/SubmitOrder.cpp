// The order submission.
#include "upload/SubmitOrder.h"

#include <cstdio>
#include <cstring>

#include "imaging/JpegImage.h"
#include "platform/shell.h"
#include "resources/resource_ids.h"

namespace fl {

namespace {

// The answer's order address sits between these two tags, and find matches them exactly, so a tag
// in another letter case is not found.
constexpr std::string_view kOpenTag = "<ORDERURL>";
constexpr std::string_view kCloseTag = "</ORDERURL>";

// The first two bytes of a file as a big-endian number, or -1.
int FileMagic(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return -1;
    unsigned char magic[2];
    const size_t got = std::fread(magic, 1, 2, f);
    std::fclose(f);
    // Bytes FF D8, the JPEG start-of-image marker, give 0xFFD8. A file that cannot be opened or is
    // shorter than two bytes gives -1.
    return got == 2 ? (magic[0] << 8) | magic[1] : -1;
}

// Only the text is folded to lower case, and only ASCII letters, so the prefix must already be
// lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// A shown order page needs no message, so it gives 0. A value outside the listed results falls
// through to the upload-failed message.
uint32_t OrderOutcome::MessageId() const {
    switch (result) {
    case OrderResult::kOrderPage: return 0;
    case OrderResult::kNoOrderPage: return res::kStrNoOrderPage;
    case OrderResult::kCoverImageWrong: return res::kStrCoverImageWrong;
    case OrderResult::kUploadFailed: return res::kStrUploadFailed;
    }
    return res::kStrUploadFailed;
}

OrderTarget OrderSubmission::ChooseTarget(const OrderSettings& settings) {
    if (settings.useProxy) return {settings.proxyAddress, "HTTP://" + settings.server + kServicePath, settings.proxyPort};
    return {settings.server, kServicePath, 80};
}

bool OrderSubmission::CoverImageFits(const std::string& path, const OrderBook& book) {
    // Only files that start with the JPEG marker are measured, so any other file, or one that
    // cannot be read, passes.
    if (FileMagic(path) != 0xFFD8) return true;
    return CJpegImage::CheckRendered(path, book.coverWidth, book.coverHeight, book.coverResolution);
}

std::optional<std::string> OrderSubmission::FindOrderAddress(std::string_view body) {
    const size_t open = body.find(kOpenTag);
    const size_t close = body.find(kCloseTag);
    // Each tag is searched for from the start of the body on its own, so a closing tag before the
    // opening one is caught by the next check.
    if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
    const size_t start = open + kOpenTag.size();
    // For "<ORDERURL></ORDERURL>", open is 0, start is 10 and close is 10, so nothing is returned.
    if (close <= start) return std::nullopt;  // empty, or the closing tag first
    return std::string(body.substr(start, close - start));
}

bool OrderSubmission::IsWebAddress(std::string_view address) {
    if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return false;
    for (unsigned char c : address) {
        // Bytes below 0x20 and DEL are refused. Bytes from 0x80 up pass, because c is unsigned.
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

OrderOutcome SubmitOrder(const std::vector<std::string>& files, const OrderSettings& settings, const OrderBook& book,
                         const UploadContext& context) {
    OrderOutcome outcome;
    const OrderTarget target = OrderSubmission::ChooseTarget(settings);
    OrderUploader uploader(target.host, target.path, target.port);

    // The cover is checked before any connection is made. An empty file list skips the check and
    // goes straight to Send.
    if (!files.empty() && !OrderSubmission::CoverImageFits(files.front(), book)) {
        outcome.result = OrderResult::kCoverImageWrong;
        return outcome;
    }

    outcome.upload = uploader.Send(settings.hostName, settings.siteId, files, book, context);
    if (outcome.upload != UploadStatus::kAnswered) {
        // Only a failed answer carries a reason. Other transfer failures leave answerError as
        // kNone.
        if (outcome.upload == UploadStatus::kAnswerFailed) outcome.answerError = uploader.AnswerError();
        outcome.result = OrderResult::kUploadFailed;
        return outcome;
    }

    const char* body = uploader.Response();
    // strlen stops at the first zero byte, so any text after an embedded zero is not searched. A
    // null body counts as no address.
    std::optional<std::string> address =
        body ? OrderSubmission::FindOrderAddress(std::string_view(body, std::strlen(body))) : std::nullopt;
    if (!address || !OrderSubmission::IsWebAddress(*address)) {
        outcome.result = OrderResult::kNoOrderPage;
        return outcome;
    }
    outcome.result = OrderResult::kOrderPage;
    outcome.address = std::move(*address);
    // A context opener replaces the shell. Its success only sets opened, and the result stays
    // kOrderPage either way.
    outcome.opened = context.openAddress ? context.openAddress(outcome.address) : platform::ShellOpen(outcome.address);
    return outcome;
}

}  // namespace fl
