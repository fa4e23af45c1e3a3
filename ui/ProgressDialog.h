// CProgressDialog: the modeless progress window of long work (rendering the order's pages,
// sending them): a bar, its percentage and Cancel. While it is shown its owner is disabled,
// so the window stays live but nothing else can be started; destroying it closes it and
// enables the owner again. It is the Progress of the renderer and of the upload: StepIt and
// CancelRequested dispatch the pending events, so the window answers while the work goes on.
//
//   CProgressDialog progress(this, res::kStrCaptionRendering);
//   renderer.RenderUploadFiles(folder, files, &progress);
#pragma once

#include "upload/Progress.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace fl::ui {

class CProgressDialog : public QDialog, public Progress {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1011;
    static constexpr int kIdBar = 2070;
    static constexpr int kIdPercent = 2071;

    // Shows itself at once over the owner's window and disables the owner.
    CProgressDialog(QWidget* owner, uint32_t captionId);
    ~CProgressDialog() override;

    void SetRange(int low, int high) override;
    void SetStep(int step) override { step_ = step; }
    void StepIt() override;
    bool CancelRequested() override;

    // The position directly (the renderer's worker reports its steps through the window).
    void SetPosition(int position);
    int Position() const { return position_; }
    // Set by Cancel, Escape and the window's close box; read without clearing.
    bool CancelPending() const { return cancelled_; }
    void RequestCancel() { cancelled_ = true; }

    QProgressBar* Bar() const { return bar_; }
    QLabel* Percent() const { return percent_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Dispatches the pending events of the application (every wait of long work).
    static bool Pump();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPosition();

    QWidget* owner_;
    bool ownerWasEnabled_ = true;
    QProgressBar* bar_ = nullptr;
    QLabel* percent_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int low_ = 0, high_ = 100, step_ = 10, position_ = 0;
    bool cancelled_ = false;
};

}  // namespace fl::ui
