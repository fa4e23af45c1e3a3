// The save dialog.
#include "ui/DlgSaveBook.h"

#include "app/AppFolders.h"
#include "app/FileUtil.h"
#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/BookList.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/ProjectFileAccess.h"
#include "ui/ScreenContext.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace fl::ui {

namespace {

// One 12-point font is shared by the name edit and the list.
constexpr int kListFontPoints = 12;

}  // namespace

// context_ is a reference; with no folders object, folder_ stays empty and the Open Folder button
// does nothing.
CDlgSaveBook::CDlgSaveBook(ScreenContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setWindowTitle(ResourceText(res::kStrCaptionSaveBook));
    SetControlIdOf(this, 1005);
    if (context_.folders) context_.folders->DataPath(folder_);
    setStyleSheet(DialogStyleSheet());

    auto* heading = new QLabel(ResourceText(res::kStrSaveHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font(ResourceText(res::kStrBookListFont));
    font.setPointSize(kListFontPoints);

    name_ = new QLineEdit(this);
    SetControlIdOf(name_, kIdName);
    NameControl(name_, "Name", res::kStrSaveNameLabel);
    name_->setFont(font);
    // The name starts as the book's current file name, or empty when there is no book.
    if (context_.book) name_->setText(QString::fromStdString(context_.book->FileName()));

    auto* listLabel = new QLabel(ResourceText(res::kStrSaveListLabel), this);
    list_ = new QListWidget(this);
    SetControlIdOf(list_, kIdList);
    NameControl(list_, "Books", res::kStrBookList);
    list_->setFont(font);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel->setBuddy(list_);
    // Without usable project access the list stays empty and no note is shown; saving is still
    // refused later in accept().
    if (context_.projects && context_.projects->Available()) {
        const std::string extension = ResourceText(res::kStrProjectExtension).toStdString();
        for (const std::string& entry : ListBooks(folder_, extension, *context_.projects))
            list_->addItem(QString::fromStdString(entry));
    }
    // Choosing a book puts its name into the edit.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // item() returns null for row -1, so clearing the current row leaves the name alone.
        if (QListWidgetItem* item = list_->item(row))
            name_->setText(QString::fromStdString(FileNameOfEntry(item->text().toStdString())));
    });
    // Lets eventFilter see the list's focus changes.
    list_->installEventFilter(this);

    QPushButton* openFolder = MakeDialogButton(this, kIdOpenFolder, "OpenFolder", res::kStrOpenBookFolder);
    connect(openFolder, &QPushButton::clicked, this, [this] {
        if (context_.shellOpen && !folder_.empty()) context_.shellOpen(folder_);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(name_);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 1);
    // OkCancelRow fills ok_, places the Open Folder button in the row and labels OK with the save
    // text.
    layout->addLayout(OkCancelRow(this, &ok_, nullptr, openFolder, res::kStrSaveButton));
    resize(500, 400);
    // The focus starts in the name edit so the user can type at once.
    name_->setFocus(Qt::OtherFocusReason);
}

bool CDlgSaveBook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_) {
        // The list keeps no visible selection while the focus is elsewhere; it comes back
        // without changing the name.
        if (event->type() == QEvent::FocusOut) {
            QListWidgetItem* current = list_->currentItem();
            // A row is remembered only when the current item is also selected; otherwise -1, so
            // nothing is restored.
            rememberedRow_ = current && current->isSelected() ? list_->row(current) : -1;
            list_->clearSelection();
        } else if (event->type() == QEvent::FocusIn && rememberedRow_ >= 0) {
            const QSignalBlocker quiet(list_);
            // In single-selection mode setCurrentRow also selects the row, which brings the
            // highlight back; the blocker hides only this call's signals.
            list_->setCurrentRow(rememberedRow_);
        }
    }
    // Events are always passed on, never consumed.
    return QDialog::eventFilter(watched, event);
}

void CDlgSaveBook::Refuse(uint32_t message) {
    // A message id of 0 shows no box and only returns the focus to the name, as after a declined
    // overwrite.
    if (message) CMessageBox::Show(this, message, MsgButtons::Ok, MsgIcon::Exclamation);
    name_->setFocus(Qt::OtherFocusReason);
}

void CDlgSaveBook::accept() {
    // Without a book or project access, OK does nothing and the dialog stays open.
    if (!context_.book || !context_.projects) return;
    QString name;
    // CheckSaveName returns a nonzero message id to refuse; otherwise it fills name with the file
    // name to save under.
    if (const uint32_t message = CheckSaveName(name_->text(), ResourceText(res::kStrProjectExtension), name)) {
        Refuse(message);
        return;
    }
    // A book of that name is replaced only when the user agrees; a file of that name that is
    // not listed (one that cannot be read as a book) is asked about too.
    bool exists = false;
    // The loop stops at the first listed entry whose file name matches.
    for (int i = 0; i < list_->count() && !exists; ++i)
        exists = QString::fromStdString(FileNameOfEntry(list_->item(i)->text().toStdString())) == name;
    const std::string path = JoinPath(folder_, name.toStdString());
    std::error_code ec;
    // The error_code overload does not throw; a filesystem error counts as "does not exist".
    exists = exists || std::filesystem::exists(path, ec);
    // Any answer other than OK cancels the save and keeps the dialog open.
    if (exists && CMessageBox::Show(this, res::kStrNameExists, MsgButtons::OkCancel, MsgIcon::Question) != kMsgOk) {
        Refuse(0);
        return;
    }
    // The length check comes after the overwrite question, so a too-long name can be refused even
    // after the user agreed.
    if (SaveNameTooLong(name, folder_)) {
        Refuse(res::kStrNameTooLong);
        return;
    }
    int result = kProjectFileError;
    {
        WaitCursor wait;
        // The wait cursor is scoped to the save, so it is gone before any message.
        result = context_.projects->Save(path, *context_.book);
    }
    switch (result) {
        case kProjectOk:
            // The book's file name and modified flag change only on success, and saved_ keeps the
            // name that was used.
            context_.book->SetFileName(name.toStdString());
            context_.book->ClearModified();
            saved_ = name;
            QDialog::accept();
            return;
        case kProjectOutOfMemory:
            CMessageBox::Show(this, res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Stop);
            break;
        default:
            // Every other failure is said too: the book was not saved.
            CMessageBox::Show(this, res::kStrSaveFailed, MsgButtons::Ok, MsgIcon::Exclamation);
            break;
    }
    // After any failure the dialog stays open with the focus back in the name edit.
    name_->setFocus(Qt::OtherFocusReason);
}

}  // namespace fl::ui
