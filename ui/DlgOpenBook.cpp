// The open-book dialog.
#include "ui/DlgOpenBook.h"

#include "app/AppFolders.h"
#include "app/FileUtil.h"
#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/BookList.h"
#include "ui/ControlId.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/ProjectFileAccess.h"
#include "ui/ScreenContext.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

constexpr int kListFontPoints = 12;

// The look of the program's bitmap dialogs: warm paper, teal ink.
constexpr const char* kStyle = R"(
QDialog { background: #F8F4EC; }
QLabel { color: #3B3530; }
QLabel#heading { color: #1F4F48; font-size: 15px; padding-left: 8px; border-left: 4px solid #2E6B62; }
QListWidget { background: #FFFDF8; border: 1px solid #D5C9B6; border-radius: 6px; padding: 4px; color: #3B3530; }
QListWidget::item { padding: 5px 6px; border-radius: 4px; }
QListWidget::item:hover { background: #EEF6F3; }
QListWidget::item:selected { background: #2E6B62; color: #FFFFFF; }
QPushButton { padding: 6px 16px; border: 1px solid #8FB3AC; border-radius: 5px; background: #FFFDF8; color: #1F4F48; }
QPushButton:hover { background: #EEF6F3; }
QPushButton:default { background: #2E6B62; border-color: #1F4F48; color: #FFFFFF; }
QPushButton:default:hover { background: #3F8479; }
QPushButton:disabled { background: #F4EFE6; border-color: #D5C9B6; color: #B0A898; }
)";

// Shows the wait cursor while a scope runs.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CDlgOpenBook::CDlgOpenBook(ScreenContext& context, QWidget* parent) : QDialog(parent), context_(context) {
    setWindowTitle(ResourceText(res::kStrCaptionOpenBook));
    SetControlIdOf(this, 1006);
    if (context_.folders) context_.folders->DataPath(folder_);

    setStyleSheet(QString::fromLatin1(kStyle));
    auto* heading = new QLabel(QStringLiteral("続きを編集するフォトブックを選んでください"), this);
    heading->setObjectName(QStringLiteral("heading"));
    list_ = new QListWidget(this);
    SetControlIdOf(list_, kIdList);
    QFont font(ResourceText(res::kStrBookListFont));
    font.setPointSize(kListFontPoints);
    list_->setFont(font);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->hide();

    auto* openFolder = new QPushButton(QStringLiteral("保存先のフォルダを開く"), this);
    SetControlIdOf(openFolder, kIdOpenFolder);
    connect(openFolder, &QPushButton::clicked, this, [this] { OpenFolder(); });

    ok_ = new ImageButton(this, /*ownerDraw=*/false);
    ok_->setText(QStringLiteral("開く"));
    SetControlIdOf(ok_, kIdOk);
    ok_->setDefault(true);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    SetControlIdOf(cancel, kIdCancel);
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
    Fill();
}

void CDlgOpenBook::Fill() {
    list_->clear();
    ProjectFileAccess* access = context_.projects;
    if (!access || !access->Available()) {
        // Said plainly rather than showing an empty list without a reason.
        note_->setText(QStringLiteral("このバージョンでは、保存したフォトブックを開くことはできません。"));
        note_->show();
        return;
    }
    const std::string extension = ResourceText(res::kStrProjectExtension).toStdString();
    for (const std::string& entry : ListBooks(folder_, extension, *access)) {
        list_->addItem(QString::fromStdString(entry));
    }
}

void CDlgOpenBook::OpenFolder() {
    if (context_.shellOpen && !folder_.empty()) context_.shellOpen(folder_);
}

void CDlgOpenBook::accept() {
    QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected() || !context_.projects || !context_.book) return;
    int result = kProjectFileError;
    {
        WaitCursor wait;
        const std::string path = JoinPath(folder_, FileNameOfEntry(item->text().toStdString()));
        std::string temp;
        if (context_.folders) context_.folders->TempPath(temp);
        result = context_.projects->Load(path, *context_.book, temp);
        context_.book->ClearUndo();
        context_.book->ClearModified();
    }
    switch (result) {
        case kProjectOk:
            if (context_.projects->LastLoadWasLegacy()) {
                CMessageBox::Show(this, res::kStrOldFormatOpened, MsgButtons::Ok, MsgIcon::Information);
            }
            QDialog::accept();
            return;
        case kProjectOutOfMemory:
            CMessageBox::Show(this, res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        default:
            CMessageBox::Show(this, res::kStrLoadFailed, MsgButtons::Ok, MsgIcon::Exclamation);
            return;
    }
}

}  // namespace fl::ui
