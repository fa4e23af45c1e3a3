// The background-picture dialog.
#include "ui/DlgBackgroundPictures.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "imaging/JpegImage.h"
#include "imaging/Resample.h"
#include "model/BookFormat.h"
#include "platform/codepage.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DlgCommon.h"
#include "ui/FrameMessages.h"
#include "ui/MessageBox.h"
#include "ui/ScreenContext.h"
#include "ui/ThumbnailCtrl.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

// The dialog most recently constructed and not yet destroyed. The destructor clears it only while
// it still points to that dialog, so destroying an older dialog does not wipe a newer one.
CDlgBackgroundPictures* g_open = nullptr;

// Empty when the context has no folders object.
std::string ProgramSets(const ScreenContext& context) {
    std::string path;
    if (context.folders) context.folders->ProgramBkImagePath(path);
    return path;
}

std::string UserSets(const ScreenContext& context) {
    std::string path;
    if (context.folders) context.folders->UserBkImagePath(path);
    return path;
}

// A picture of a set scaled into a cell, decoded no larger than the cell needs.
bool LoadThumbnail(const std::string& path, Size cell, CDib& out) {
    int w = 0, h = 0;
    if (!CJpegImage::GetSize(path, w, h) || w <= 0 || h <= 0) return false;
    const Size fit = FitInside(cell.width, cell.height, w, h);
    int reduction = 0;
    // Picks the largest power-of-two reduction, at most 3 (one eighth), whose rounded-up size
    // still covers the fitted size in both directions. With a 4000 x 3000 picture and a fit of 200
    // x 150, halves give 2000 x 1500, 1000 x 750 and 500 x 375, all large enough, so the picture
    // is decoded at one eighth.
    while (reduction < 3) {
        const int next = reduction + 1;
        // Division by 2^next rounded up, e.g. w = 1001, next = 1 gives 501.
        const int rw = (w + (1 << next) - 1) >> next, rh = (h + (1 << next) - 1) >> next;
        if (rw < fit.width || rh < fit.height) break;
        reduction = next;
    }
    CDib decoded;
    // A picture that fails to decode gives false, and the caller leaves it out of the list.
    if (!CJpegImage::ReadToDib(path, decoded, reduction)) return false;
    return CThumbnailCtrl::FitPicture(out, decoded, cell);
}

// Only files count: a folder whose name ends in the extension is passed over.
bool IsPackage(const QFileInfo& file) {
    return !file.isDir() && file.fileName().endsWith(QLatin1String(kPackageExtension), Qt::CaseInsensitive);
}

}  // namespace

CDlgBackgroundPictures* CDlgBackgroundPictures::Open() { return g_open; }

// A report whose string id is 0 means this result has no message.
void ShowPackageMessage(int result) {
    const ImportReport report = ReportForImport(result);
    if (report.stringId == 0) return;
    QWidget* owner = CDlgBackgroundPictures::Open();
    if (!owner) owner = QApplication::activeWindow();
    CMessageBox::Show(owner, report.stringId, MsgButtons::Ok, report.warning ? MsgIcon::Exclamation : MsgIcon::Information);
}

CDlgBackgroundPictures::CDlgBackgroundPictures(ScreenContext& context, const CBookFormat& format,
                                               const PageBackground& current, int position, QWidget* parent)
    : QDialog(parent),
      context_(context),
      position_(position),
      current_(current),
      library_(ProgramSets(context), UserSets(context)) {
    // Registers this dialog so ShowPackageMessage gives its boxes this owner.
    g_open = this;
    setWindowTitle(ResourceText(res::kStrCaptionBackgroundPictures));
    SetControlIdOf(this, 1009);
    setStyleSheet(DialogStyleSheet());
    setAcceptDrops(true);
    // The library lists only sets for this page count and size code.
    library_.SetBook(format.PageCount(), format.SizeCode());

    auto* setsLabel = new QLabel(ResourceText(res::kStrPicturesSetList), this);
    sets_ = new QListWidget(this);
    SetControlIdOf(sets_, kIdSets);
    NameControl(sets_, "Sets", res::kStrPicturesSetList);
    sets_->setSelectionMode(QAbstractItemView::SingleSelection);
    setsLabel->setBuddy(sets_);

    // The cell size depends on the position, so cover and spread pictures get different
    // thumbnails.
    const Size cell = PictureCellSize(position_);
    auto* picturesLabel = new QLabel(ResourceText(res::kStrPicturesPictures), this);
    pictures_ = new CThumbnailCtrl(cell.width, cell.height, this);
    SetControlIdOf(pictures_, kIdPictures);
    NameControl(pictures_, "Pictures", res::kStrPictureList);
    pictures_->setSelectionMode(QAbstractItemView::SingleSelection);
    picturesLabel->setBuddy(pictures_);

    auto* hint = new QLabel(ResourceText(res::kStrPicturesDropHint), this);
    hint->setWordWrap(true);
    QPushButton* findSets = MakeDialogButton(this, kIdFindSets, "FindSets", res::kStrPicturesFindSets);
    // Opens the target stored in the settings, converted from CP932 to UTF-8; nothing happens
    // without settings, without a shell opener, or when the stored value is empty.
    connect(findSets, &QPushButton::clicked, this, [this] {
        if (!context_.settings || !context_.shellOpen) return;
        const std::string target = context_.settings->GetString(kSetPatternBkImage, "");
        if (!target.empty()) context_.shellOpen(platform::Cp932ToUtf8Lossy(target));
    });

    auto* left = new QVBoxLayout;
    left->addWidget(setsLabel);
    left->addWidget(sets_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(picturesLabel);
    right->addWidget(pictures_, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 2);
    lists->addLayout(right, 5);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(lists, 1);
    layout->addWidget(hint);
    layout->addLayout(OkCancelRow(this, &ok_, nullptr, findSets));
    // Two cover pictures or a few rows of page pictures side by side.
    resize(position_ == kPositionCover ? 1120 : 720, position_ == kPositionCover ? 620 : 460);

    // A new set refills the pictures; a new picture only updates OK.
    connect(sets_, &QListWidget::currentRowChanged, this, [this] { FillPictures(); });
    connect(pictures_, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    // FillSets blocks the list's signals and fills the pictures once itself.
    FillSets(current_.setName, current_.setVersion);
    // The page's own picture starts selected when the set still offers it.
    if (const int row = sets_->currentRow(); row > 0) {
        const std::vector<std::string>& images = entries_[size_t(row - 1)].images;
        for (int i = 0; i < pictures_->count(); ++i) {
            const uint32_t image = pictures_->Value(i);
            if (image < images.size() && images[image] == current_.imagePath) pictures_->setCurrentRow(i);
        }
    }
    UpdateOk();
}

CDlgBackgroundPictures::~CDlgBackgroundPictures() {
    if (g_open == this) g_open = nullptr;
}

void CDlgBackgroundPictures::FillSets(const std::string& name, int version) {
    library_.Scan(entries_, position_);
    // Blocking signals keeps each addItem and the setCurrentRow below from calling FillPictures;
    // it is called once at the end instead.
    const QSignalBlocker quiet(sets_);
    sets_->clear();
    sets_->addItem(ResourceText(res::kStrNoBackgroundPicture));
    int selected = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        sets_->addItem(QString::fromStdString(platform::Cp932ToUtf8Lossy(entries_[i].name)));
        // Name and version must both match: set "A" version 2 at entries_[0] selects row 1, while
        // "A" version 3 leaves "no picture". An empty name always leaves row 0.
        if (!name.empty() && entries_[i].name == name && entries_[i].version == version) selected = int(i) + 1;
    }
    sets_->setCurrentRow(selected);
    FillPictures();
}

void CDlgBackgroundPictures::FillPictures() {
    WaitCursor wait;
    pictures_->DeleteAll();
    const int row = sets_->currentRow();
    // Guards rows past the end of entries_; row 0 leaves the picture list empty.
    if (row > 0 && size_t(row - 1) < entries_.size()) {
        const std::vector<std::string>& images = entries_[size_t(row - 1)].images;
        const Size cell{pictures_->CellWidth(), pictures_->CellHeight()};
        for (size_t i = 0; i < images.size(); ++i) {
            // A picture that cannot be read is left out; its value still names its image.
            CDib thumbnail;
            // The value keeps the image index even when earlier pictures fail: if image 0 fails
            // and image 1 loads, row 0 holds value 1.
            if (LoadThumbnail(images[i], cell, thumbnail)) pictures_->AddItem(pictures_->count(), QString(), thumbnail, uint32_t(i));
        }
    }
    UpdateOk();
}

void CDlgBackgroundPictures::UpdateOk() {
    // A picture must be chosen, except for "no picture", which has none to choose.
    ok_->setEnabled(sets_->currentRow() == 0 || !pictures_->selectedItems().isEmpty());
}

// With a set chosen, OK does nothing while no picture is selected or its value is out of range, so
// the dialog stays open. With "no picture", chosen_ stays empty (NoPicture is true) and it counts
// as a change only if the page had an image or a set.
void CDlgBackgroundPictures::accept() {
    const int row = sets_->currentRow();
    PageBackground chosen;
    if (row > 0 && size_t(row - 1) < entries_.size()) {
        if (pictures_->selectedItems().isEmpty()) return;
        const BackgroundSetEntry& set = entries_[size_t(row - 1)];
        const uint32_t image = pictures_->Value(pictures_->LastSelected());
        if (image >= set.images.size()) return;
        chosen = {set.name, set.version, set.images[image]};
        changed_ = !(chosen == current_);
    } else {
        changed_ = !current_.imagePath.empty() || !current_.setName.empty();
    }
    chosen_ = std::move(chosen);
    QDialog::accept();
}

void CDlgBackgroundPictures::ImportFiles(const QStringList& paths) {
    bool any = false;
    // Only the last package's result counts: with two packages where the first fails and the
    // second installs, the refill still happens.
    int last = kImportUnreadable;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!IsPackage(file)) continue;
        any = true;
        WaitCursor wait;
        last = library_.Import(path.toStdString());
    }
    // Success posts UM_IMPORT_PACKAGE to this dialog, so the refill runs in event() after the
    // current event is done; without a package, or when the last one fails, nothing more happens
    // here.
    if (any && last == kImportOk) PostFrameMessage(this, UM_IMPORT_PACKAGE);
}

bool CDlgBackgroundPictures::event(QEvent* e) {
    // Events other than the import message go to QDialog as usual.
    if (e->type() != static_cast<QEvent::Type>(UM_IMPORT_PACKAGE)) return QDialog::event(e);
    // A package was installed: the list is made again with the same set chosen.
    const int row = sets_->currentRow();
    std::string name;
    int version = 0;
    if (row > 0 && size_t(row - 1) < entries_.size()) {
        name = entries_[size_t(row - 1)].name;
        version = entries_[size_t(row - 1)].version;
    }
    FillSets(name, version);
    // Shown while g_open is this dialog, so the box belongs to it; returning true marks the
    // message handled.
    ShowPackageMessage(kImportOk);
    return true;
}

void CDlgBackgroundPictures::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted; only at the drop are folders, other files and non-local
    // URLs passed over.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CDlgBackgroundPictures::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CDlgBackgroundPictures::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    ImportFiles(paths);
}

}  // namespace fl::ui
