// The "export as PDF" command of the page view.
#include "ui/ExportPdf.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

#include "platform/paths.h"
#include "render/PdfExporter.h"
#include "resources/resource_ids.h"
#include "ui/MessageBox.h"

namespace fl::ui {

using namespace fl::res;

namespace {

// The progress window: one step per surface, a cancel button, events dispatched on every call.
class PdfProgress final : public Progress {
public:
    explicit PdfProgress(QWidget* owner)
        : dialog_(ResourceText(kStrCaptionExportingPdf), ResourceText(kStrButtonCancel), 0, 100, owner) {
        dialog_.setWindowTitle(ResourceText(kStrCaptionExportPdf));
        dialog_.setAccessibleName(ResourceText(kStrCaptionExportingPdf));
        dialog_.setWindowModality(Qt::WindowModal);
        // The window shows at once. With auto-close and auto-reset off, reaching the maximum
        // neither hides nor resets it.
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
        // Events are dispatched so that the window paints before the export starts work.
        QApplication::processEvents();
    }

    void SetRange(int low, int high) override { dialog_.setRange(low, high); }
    void SetStep(int step) override { step_ = step; }
    void StepIt() override {
        // Each step adds step_ and is clamped to the maximum; with a range of 0 to 3 and a step of
        // 2 the value goes 0, 2, 3.
        dialog_.setValue(std::min(dialog_.maximum(), dialog_.value() + step_));
        QApplication::processEvents();
    }
    bool CancelRequested() override {
        // Pending events are dispatched first so that a click on Cancel made since the last step
        // is seen.
        QApplication::processEvents();
        return dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
    int step_ = 1;
};

}  // namespace

QString SuggestedPdfPath(const QString& bookName) {
    // The documents folder is used when the platform reports one, else the home folder.
    const std::string folder = platform::DocumentsFolder().value_or(QDir::homePath().toStdString());
    QString name = bookName.trimmed();
    if (name.isEmpty()) name = QStringLiteral("photobook");
    // A slash would turn the name into a subfolder, so it becomes an underscore; "A/B" is offered
    // as "A_B.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(QString::fromStdString(folder)).filePath(name + QStringLiteral(".pdf"));
}

RenderResult ExportBookAsPdfTo(QWidget* owner, CBook& book, const QString& path) {
    RenderResult result;
    {
        // The scope closes the progress window before any message box appears.
        PdfProgress progress(owner);
        result = PdfExporter(book).Export(path.toStdString(), &progress);
    }
    // Success and cancellation show nothing; out of memory has its own message, and every other
    // result is reported as a file not written.
    if (result == RenderResult::kNoMemory)
        CMessageBox::Show(owner, kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Stop);
    else if (result != RenderResult::kDone && result != RenderResult::kCancelled)
        CMessageBox::Show(owner, kStrPdfNotWritten, MsgButtons::Ok, MsgIcon::Stop);
    return result;
}

bool ExportBookAsPdf(QWidget* owner, CBook& book, const QString& bookName) {
    QString path = QFileDialog::getSaveFileName(owner, ResourceText(kStrCaptionExportPdf), SuggestedPdfPath(bookName),
                                                ResourceText(kStrPdfFilter));
    if (path.isEmpty()) return false;
    // The check ignores case, so "Book.PDF" is kept as typed while "book" becomes "book.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    // Only kDone counts as written; a cancelled export returns false.
    return ExportBookAsPdfTo(owner, book, path) == RenderResult::kDone;
}

}  // namespace fl::ui
