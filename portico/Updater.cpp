// The update check and download.
#include "portico/Updater.h"

#include "portico/Connection.h"
#include "portico/InformationStore.h"
#include "portico/TagAnswer.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace fl::portico {

namespace {

// Fills "%s" of a message string with a text that is never read as a format.
std::string FillFirst(std::string format, const std::string& value) {
    // Only the first "%s" is replaced, and the inserted text is not searched again, so a "%s"
    // inside the value stays literal. For example, "Found %s. Install?" filled with "v2 %s" gives
    // "Found v2 %s. Install?". A format without "%s" comes back unchanged.
    const size_t at = format.find("%s");
    if (at != std::string::npos) format.replace(at, 2, value);
    return format;
}

// Query and download; the result code.
int QueryAndDownload(ServiceContext& context, _ZvParamBlock& block, UpdaterUi& ui) {
    const StringTable table = context.Table();
    int result = kVtUnknown;
    // The progress window opens before connecting, so the whole query runs under it. Every
    // exception is caught inside this function, so the CloseProgress at the end runs on every
    // path.
    ui.OpenProgress(100, true);
    try {
        if (!EnsureConnected()) throw CVtException(kVtNoConnection);
        // mkstemp replaces the six X's in place and creates a file with a unique name. The
        // descriptor is closed at once because FileSink later reopens the path by name, and the
        // empty file keeps the name reserved until then.
        std::string path = TemporaryFolder() + "/VTXXXXXX";
        const int fd = ::mkstemp(path.data());
        if (fd < 0) throw CVtException(kVtNoTempFile);
        ::close(fd);
        // The path must leave at least one zero byte in the field. memset and then a copy of
        // size() bytes keep the last byte zero. A path as long as the field is removed and
        // reported as kVtNoTempFile.
        if (path.size() >= sizeof block.updateFilePath) {
            ::unlink(path.c_str());
            throw CVtException(kVtNoTempFile);
        }
        std::memset(block.updateFilePath, 0, sizeof block.updateFilePath);
        std::memcpy(block.updateFilePath, path.data(), path.size());

        // The listener starts in query mode, so Begin shows the window and Progress keeps the bar
        // at 0. SetDownloading(true) before the GET switches it to byte counts.
        UpdateProgressListener listener(ui, table);
        const std::string body = "pcode=" + context.ProductCode() + "&pvers=" + context.Pvers() +
                                 "&lkey=" + context.AccountKey() + "&adminid=" + context.AdminId() +
                                 "&adminpass=" + context.AdminPass();
        TextSink answer(TagAnswer::kMaxAnswerBytes);
        ui.SetWaitCursor(true);
        // The wait cursor is turned off on both the failing and the normal path. The rethrow
        // leaves the outer handlers to set the result.
        try {
            CVtInternet::SetAgentName(context.UserAgent());
            CVtInternet().HttpPostForm(context.Addresses().GetUpdateAddress(), answer, body, &listener);
        } catch (...) {
            ui.SetWaitCursor(false);
            throw;
        }
        ui.SetWaitCursor(false);

        const TagAnswer tags(answer.Text());
        if (!tags.Usable()) {
            ui.ShowMessage(LoadString(kStrLatest, table), LoadString(kStrInformationCaption, table),
                           UpdaterUi::Icon::kInformation, false);
        } else {
            const std::string_view resultText = tags.Value("result", 0);
            // The leading number of the result text becomes the return value in every branch
            // below. It is replaced only by a cancel or an exception.
            result = static_cast<int>(LeadingNumber(resultText));
            const std::string url(tags.Field("update", 0, "url"));
            const std::string comment(tags.Field("update", 0, "comment"));
            // An update is offered only when the result text is "0" and both url and comment are
            // non-empty. Any other answer shows the latest-version message instead.
            if (LowerAscii(resultText) == "0" && !url.empty() && !comment.empty()) {
                const std::string question = FillFirst(LoadString(kStrUpdateFound, table), ToDisplayText(comment));
                if (ui.AskYesNo(question, LoadString(kStrQuestion, table), UpdaterUi::Icon::kQuestion, true)) {
                    // The download goes into the same temporary file whose path is already in the
                    // block. Open truncates it, and the sink refuses writes beyond
                    // kMaxUpdateBytes.
                    FileSink file(kMaxUpdateBytes);
                    if (!file.Open(path)) throw CVtException(kVtNoTempFile);
                    listener.SetDownloading(true);
                    CVtInternet().HttpGetToFile(url, file, &listener);
                    if (!file.Close()) throw CVtException(kVtNoTempFile);
                } else {
                    result = kVtCancelled;
                }
            } else {
                ui.ShowMessage(LoadString(kStrLatest, table), LoadString(kStrInformationCaption, table),
                               UpdaterUi::Icon::kInformation, false);
            }
        }
    } catch (const CVtException& e) {
        // CVtInternetException derives from CVtException, so HTTP failures also land here, and
        // their code becomes the result.
        result = e.Code();
    } catch (...) {
        result = kVtUnknown;
    }
    ui.CloseProgress();
    return result;
}

}  // namespace

std::string TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used. An empty or relative value, such as "tmp", falls back to
    // "/tmp".
    return tmp && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp");
}

std::string UpdateProgressListener::FirstLine() const {
    return LoadString(downloading_ ? kStrDownloading : kStrSearching, table_);
}

void UpdateProgressListener::Begin(uint64_t total) {
    // Reopens the progress window with the answer's total, which is 0 when the Content-Length is
    // unknown.
    ui_.OpenProgress(total, true);
    ui_.SetProgressNote(LoadString(kStrClickToCancel, table_));
    if (!downloading_) ui_.ShowProgress(true);
    const std::string line = FirstLine();
    ui_.UpdateProgress(0, &line);
}

bool UpdateProgressListener::Progress(uint64_t received) {
    // The cancel flag is set from the progress window. Confirming returns false, which ends the
    // transfer with code 2; declining clears the flag and the transfer goes on.
    if (ui_.ProgressCancelled()) {
        if (ui_.AskYesNo(LoadString(kStrConfirmCancel, table_), LoadString(kStrWarning, table_),
                         UpdaterUi::Icon::kWarning, false))
            return false;
        ui_.ResetCancel();
    }
    const std::string line = FirstLine();
    // While querying, the bar stays at 0 and only the first line is refreshed.
    ui_.UpdateProgress(downloading_ ? received : 0, &line);
    return true;
}

int RunUpdater(ServiceContext& context, _ZvParamBlock& block, UpdaterUi& ui) {
    const StringTable table = context.Table();
    int result = 100;
    bool go = true;
    // The user is asked only when offline. Declining gives the cancel code and shows no message.
    if (!IsConnected()) {
        if (!ui.AskYesNo(LoadString(kStrConnectQuestion, table), LoadString(kStrQuestion, table),
                         UpdaterUi::Icon::kQuestion, true)) {
            result = kVtCancelled;
            go = false;
        } else if (!EnsureConnected()) {
            // The string number itself becomes the result, so the message loaded below is that
            // string.
            result = kStrConnectFailed;
            go = false;
        }
    }
    if (go) result = QueryAndDownload(context, block, ui);
    // Success (0), cancel and 100 return without a message. Any other code is looked up as a
    // message string; when that lookup is empty, kVtUnknown's message is shown.
    if (result == 0 || result == kVtCancelled || result == 100) return result;
    std::string text = LoadString(result, table);
    if (text.empty()) text = LoadString(kVtUnknown, table);
    ui.ShowMessage(text, LoadString(kStrError, table), UpdaterUi::Icon::kError, true);
    return result;
}

}  // namespace fl::portico
