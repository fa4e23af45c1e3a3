// CDlgBackgroundPictures: the background-picture dialog. On the left the background sets
// installed for the book's size and the page's kind (with "no picture" first), on the right
// the pictures of the chosen set as thumbnails. OK answers the set and picture chosen, or no
// picture, and whether that differs from the page's background. Background-set packages
// (".flb") dropped on the dialog are installed and the list refreshed.
//
//   CDlgBackgroundPictures dialog(context, book.Format(), page.Background(), position, this);
//   if (dialog.exec() == QDialog::Accepted && dialog.Changed())
//       dialog.NoPicture() ? editor.ClearBackground() : editor.SetBackgroundImage(dialog.Chosen());
#pragma once

#include "editor/CanvasPage.h"
#include "model/BackgroundLibrary.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;
class QPushButton;

namespace fl {
class CBookFormat;
}

namespace fl::ui {

class CThumbnailCtrl;
struct ScreenContext;

// The extension of background-set packages, compared without regard to case.
inline constexpr char kPackageExtension[] = ".flb";

class CDlgBackgroundPictures : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdSets = 2066;
    static constexpr int kIdPictures = 2067;
    static constexpr int kIdFindSets = 2068;

    // position: 0 cover, 1 first spread, 2 middle spread, 3 last spread.
    CDlgBackgroundPictures(ScreenContext& context, const CBookFormat& format, const PageBackground& current,
                           int position, QWidget* parent = nullptr);
    ~CDlgBackgroundPictures() override;

    // The choice (after OK).
    bool Changed() const { return changed_; }
    bool NoPicture() const { return chosen_.imagePath.empty(); }
    const PageBackground& Chosen() const { return chosen_; }

    QListWidget* SetList() const { return sets_; }
    CThumbnailCtrl* Pictures() const { return pictures_; }
    QPushButton* OkButton() const { return ok_; }
    const std::vector<BackgroundSetEntry>& Sets() const { return entries_; }

    // Installs the background-set packages among the paths, as a drop does: folders and
    // files of other kinds are passed over. When the last package installed, the set list is
    // refilled and the success is told once the current event is done.
    void ImportFiles(const QStringList& paths);

    // The background-picture dialog that is open now, or null.
    static CDlgBackgroundPictures* Open();

    void accept() override;

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Lists the sets and selects the one with that name and version (else "no picture").
    void FillSets(const std::string& name, int version);
    void FillPictures();
    void UpdateOk();

    ScreenContext& context_;
    const int position_;
    const PageBackground current_;
    CBackgroundLibrary library_;
    std::vector<BackgroundSetEntry> entries_;
    QListWidget* sets_ = nullptr;
    CThumbnailCtrl* pictures_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool changed_ = false;
    PageBackground chosen_;
};

// Tells the user the result of a package import (nothing for results without a message),
// owned by the open background-picture dialog, else by the active window.
void ShowPackageMessage(int result);

}  // namespace fl::ui
