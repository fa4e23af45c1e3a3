// The update check: ask the update service whether a newer version of the product exists,
// show its description, and on the user's consent download the update program into a new
// temporary file whose path goes into the parameter block. The questions, messages and the
// progress window come through UpdaterUi, so the same steps run under the library's windows
// and under a test's script.
#pragma once

#include "portico/ParamBlock.h"
#include "portico/ServiceContext.h"
#include "portico/VtInternet.h"

#include <cstdint>
#include <string>

namespace fl::portico {

class UpdaterUi {
public:
    enum class Icon { kQuestion, kInformation, kWarning, kError };
    virtual ~UpdaterUi() = default;
    // A yes/no question; owned by the owner window, or by the foreground window when
    // `ownedByOwner` is false.
    virtual bool AskYesNo(const std::string& text, const std::string& caption, Icon icon, bool ownedByOwner) = 0;
    // A message with an OK button; `ownedByOwner` false shows it without an owner.
    virtual void ShowMessage(const std::string& text, const std::string& caption, Icon icon, bool ownedByOwner) = 0;
    virtual void SetWaitCursor(bool on) = 0;

    // The progress window (one at a time).
    virtual void OpenProgress(uint64_t total, bool clickCancels) = 0;
    virtual void SetProgressNote(const std::string& text) = 0;
    // Stores text as the first line when given; false when there is no window.
    virtual bool UpdateProgress(uint64_t position, const std::string* text) = 0;
    virtual bool ProgressCancelled() = 0;
    virtual void ResetCancel() = 0;
    virtual void ShowProgress(bool show) = 0;
    virtual void CloseProgress() = 0;
};

// Drives the progress window during the query (not downloading) and the download.
class UpdateProgressListener final : public ProgressListener {
public:
    UpdateProgressListener(UpdaterUi& ui, StringTable table) : ui_(ui), table_(table) {}
    void SetDownloading(bool downloading) { downloading_ = downloading; }

    void Begin(uint64_t total) override;
    bool Progress(uint64_t received) override;
    void End(uint64_t) override {}
    void Failed(int) override {}

private:
    std::string FirstLine() const;

    UpdaterUi& ui_;
    StringTable table_;
    bool downloading_ = false;
};

// Largest update program downloaded.
inline constexpr uint64_t kMaxUpdateBytes = 1ull << 30;

// GetUpdater's whole work: 0, 2, 100 or an error code (its message shown).
int RunUpdater(ServiceContext& context, _ZvParamBlock& block, UpdaterUi& ui);

// The folder for temporary files: $TMPDIR when absolute, else /tmp.
std::string TemporaryFolder();

}  // namespace fl::portico
