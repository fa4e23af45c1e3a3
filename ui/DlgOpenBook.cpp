// The open-book dialog.
#include "ui/DlgOpenBook.h"

#include "app/AppFolders.h"
#include "app/FileUtil.h"
#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/BookList.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/ProjectFileAccess.h"
#include "ui/ScreenContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

constexpr int kListFontPoints = 12;

}  // namespace

// context_ is a reference, so the ScreenContext must outlive the dialog. When folders is null,
// folder_ stays empty, the Open Folder button does nothing and books are listed from an empty
// folder path.
CDlgOpenBook::CDlgOpenBook(ScreenContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setWindowTitle(ResourceText(res::kStrCaptionOpenBook));
    SetControlIdOf(this, 1006);
    if (context_.folders) context_.folders->DataPath(folder_);

    setStyleSheet(DialogStyleSheet());
    auto* heading = new QLabel(ResourceText(res::kStrOpenHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    list_ = new QListWidget(this);
    SetControlIdOf(list_, kIdList);
    NameControl(list_, "Books", res::kStrBookList);
    QFont font(ResourceText(res::kStrBookListFont));
    font.setPointSize(kListFontPoints);
    list_->setFont(font);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The note stays hidden unless Fill finds no usable project access.
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->hide();

    QPushButton* openFolder = MakeDialogButton(this, kIdOpenFolder, "OpenFolder", res::kStrOpenBookFolder);
    connect(openFolder, &QPushButton::clicked, this, [this] { OpenFolder(); });

    ok_ = new ImageButton(this, /*ownerDraw=*/false);
    ok_->setText(ResourceText(res::kStrOpenButton));
    SetControlIdOf(ok_, kIdOk);
    NameControl(ok_, "OK", res::kStrOpenButton);
    ok_->setDefault(true);
    // OK starts disabled and is enabled by the selection handler only while some item is selected.
    ok_->setEnabled(false);
    // The click goes to the accept() override, which loads and may keep the dialog open.
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    QPushButton* cancel = MakeDialogButton(this, kIdCancel, "Cancel", res::kStrButtonCancel);
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openFolder);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(note_);
    layout->addLayout(buttons);
    resize(500, 380);

    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
    // Fill runs after the selection handler is connected; filling does not select anything, so OK
    // stays disabled.
    Fill();
}

void CDlgOpenBook::Fill() {
    list_->clear();
    ProjectFileAccess* access = context_.projects;
    // A missing access object and an unavailable one both end here. The list stays empty and OK
    // can never be enabled.
    if (!access || !access->Available()) {
        // Said plainly rather than showing an empty list without a reason.
        note_->setText(ResourceText(res::kStrOpenUnavailable));
        note_->show();
        return;
    }
    const std::string extension = ResourceText(res::kStrProjectExtension).toStdString();
    // Each row shows text built by ListBooks; accept() turns it back into a file name with
    // FileNameOfEntry.
    for (const std::string& entry : ListBooks(folder_, extension, *access)) {
        list_->addItem(QString::fromStdString(entry));
    }
}

void CDlgOpenBook::OpenFolder() {
    // Needs both a shell callback and a known folder; otherwise the button does nothing.
    if (context_.shellOpen && !folder_.empty()) context_.shellOpen(folder_);
}

void CDlgOpenBook::accept() {
    QListWidgetItem* item = list_->currentItem();
    // A current item can exist without being selected, so both are checked. On any failed
    // condition the dialog stays open with no message.
    if (!item || !item->isSelected() || !context_.projects || !context_.book) return;
    int result = kProjectFileError;
    {
        // The wait cursor is scoped to the load, so it is gone before any message box appears.
        WaitCursor wait;
        const std::string path = JoinPath(folder_, FileNameOfEntry(item->text().toStdString()));
        std::string temp;
        if (context_.folders) context_.folders->TempPath(temp);
        result = context_.projects->Load(path, *context_.book, temp);
        // The undo history and the modified flag are cleared after every load attempt, whether it
        // succeeded or failed.
        context_.book->ClearUndo();
        context_.book->ClearModified();
    }
    switch (result) {
        case kProjectOk:
            // The note about the older file format is shown before the dialog closes.
            if (context_.projects->LastLoadWasLegacy()) {
                CMessageBox::Show(this, res::kStrOldFormatOpened, MsgButtons::Ok, MsgIcon::Information);
            }
            QDialog::accept();
            return;
        // Failed loads show a message and return without closing, so the user can pick another
        // book.
        case kProjectOutOfMemory:
            CMessageBox::Show(this, res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        default:
            CMessageBox::Show(this, res::kStrLoadFailed, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
    }
}

}  // namespace fl::ui
