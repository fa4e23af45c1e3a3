// Filling the book from photos chosen in the image browser.
#include "ui/FillFromFolder.h"

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>

#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/ImageBrowser.h"
#include "ui/MessageBox.h"

namespace fl::ui {

using namespace fl::res;

AutoFillReport FillBookFromFiles(QWidget* owner, CBook& book, const std::vector<std::string>& files,
                                 const std::string& programFolder) {
    // The range 0 to 1 holds only until the first progress call sets the real total.
    QProgressDialog progress(ResourceText(kStrCaptionFilling), ResourceText(kStrButtonCancel), 0, 1, owner);
    // The window title is the command's text with its "(&F)..." suffix removed.
    progress.setWindowTitle(ResourceText(kStrCommandFillFromFolder).remove(QStringLiteral("(&F)...")));
    progress.setAccessibleName(ResourceText(kStrCaptionFilling));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    QApplication::processEvents();
    const AutoFillReport report =
        AutoFillBookAsOneStep(book, PhotosInDateOrder(files), programFolder, [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    // The window is closed before the summary message is shown.
    progress.close();

    // When nothing was placed, one fixed message replaces the counts.
    if (report.placed == 0) {
        CMessageBox::Show(owner, kStrNothingFilled, MsgButtons::Ok, MsgIcon::Information);
        return report;
    }
    // The left-out and unreadable lines are added only when non-zero; 12 placed, 3 left out and 0
    // unreadable give two lines.
    QString text = ResourceTextWithNumber(kStrPhotosPlaced, report.placed);
    if (report.leftOut > 0) text += QLatin1Char('\n') + ResourceTextWithNumber(kStrPhotosLeftOut, report.leftOut);
    if (report.unreadable > 0)
        text += QLatin1Char('\n') + ResourceTextWithNumber(kStrPhotosUnreadable, report.unreadable);
    CMessageBox::ShowText(owner, text, MsgButtons::Ok, MsgIcon::Information);
    return report;
}

bool FillBookFromBrowser(QWidget* owner, CAppSettings& settings, CBook& book, const std::string& programFolder) {
    std::vector<std::string> files;
    // A cancelled browser returns false with no progress window.
    if (ImageBrowser(owner, settings, files) != QDialog::Accepted) return false;
    return FillBookFromFiles(owner, book, files, programFolder).placed > 0;
}

}  // namespace fl::ui
