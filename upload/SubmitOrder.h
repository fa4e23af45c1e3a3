// SubmitOrder: the whole order submission after the pages are rendered. It chooses where to
// connect from the settings, checks the cover image against the book format, sends the
// request (OrderUploader), takes the order-page address out of the answer and opens it.
//
// The caller reads the settings, shows the message of the outcome and deletes the page files
// afterwards, whatever the outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "upload/HttpError.h"
#include "upload/OrderUploader.h"

namespace fl {

// The settings an upload reads, as the settings store gives them.
struct OrderSettings {
    bool useProxy = false;     // [OPTION] USEPROXY is not 0
    std::string proxyAddress;  // [OPTION] ADDRESS
    int proxyPort = 80;        // [OPTION] PORT as an integer, 80 when absent
    std::string server;        // [SERVER] ADDRESS
    std::string siteId;        // [SERVER] SITENO
    std::string hostName;      // [SERVER] HOSTNAME
};

struct OrderTarget {
    std::string host;
    std::string path;
    int port = 80;
};

enum class OrderResult {
    kOrderPage,        // the answer held an order address; it was handed to the opener
    kNoOrderPage,      // answered, but without a usable order address (message 6047)
    kCoverImageWrong,  // the cover image does not fit the format; nothing was sent (6063)
    kUploadFailed,     // nothing was sent, or the transfer or the answer failed (6046)
};

struct OrderOutcome {
    OrderResult result = OrderResult::kUploadFailed;
    UploadStatus upload = UploadStatus::kNoContent;  // how the transfer went
    HttpError answerError = HttpError::kNone;        // why the answer failed
    std::string address;                             // the order address found
    bool opened = false;                             // the opener reported success

    // True when the request was answered, with or without an order address.
    bool Answered() const { return result == OrderResult::kOrderPage || result == OrderResult::kNoOrderPage; }
    // The message to show: a string resource ID, or 0 for none.
    uint32_t MessageId() const;
};

class OrderSubmission {
public:
    OrderSubmission() = delete;

    static constexpr const char* kServicePath = "/netdemand/user";

    // Direct: the server on port 80. Through the proxy: the proxy's address and port, with the
    // absolute form "HTTP://" server "/netdemand/user" as the request target.
    static OrderTarget ChooseTarget(const OrderSettings& settings);

    // True unless the file is a JPEG whose stored size is not the cover sheet's or whose JFIF
    // density is not the cover resolution in dots per inch, both ways. A file that is not a
    // JPEG passes.
    static bool CoverImageFits(const std::string& path, const OrderBook& book);

    // The text between the first "<ORDERURL>" and the first "</ORDERURL>", when both are there
    // and the text is not empty.
    static std::optional<std::string> FindOrderAddress(std::string_view body);

    // Only web addresses from the answer are opened: "http://" or "https://" (any case) and
    // no control characters.
    static bool IsWebAddress(std::string_view address);
};

OrderOutcome SubmitOrder(const std::vector<std::string>& files, const OrderSettings& settings, const OrderBook& book,
                         const UploadContext& context);

}  // namespace fl
