// The information window.
#include "portico/windows/InformationWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace fl::portico {

namespace {

// Fixed pixel sizes: list rows, the shared text/content area, and the list's height.
constexpr int kRowHeight = 20;
constexpr int kTextWidth = 440;
constexpr int kTextHeight = 260;
constexpr int kListHeight = 120;

QString Text(int id, StringTable table) { return QString::fromStdString(LoadString(id, table)); }

// Window text as accessible name, the Japanese label as description.
void Name(QWidget* w, int control, int stringId, StringTable table) {
    // The object name is "c" followed by the control number, so control 5 becomes "c5". The
    // tooltip uses the window's own table.
    w->setObjectName(QStringLiteral("c%1").arg(control));
    w->setAccessibleName(Text(stringId, StringTable::kEnglish));
    w->setAccessibleDescription(Text(stringId, StringTable::kJapanese));
    w->setToolTip(Text(stringId, table));
}

// The button shows only its icon. The text is still set, and Name adds the object name,
// accessibility texts and tooltip.
QToolButton* MakeButton(QWidget* parent, int control, int stringId, StringTable table, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(Text(stringId, table));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    Name(b, control, stringId, table);
    return b;
}

QString DisplayText(const std::string& bytes) {
    QString text = QString::fromStdString(ToDisplayText(bytes));
    // Windows line ends become single newlines before display.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

QString InformationCaption(const Announcement& a, StringTable table) {
    // The caption is the type, then the information word, then the start date inside "( " and "
    // )".
    return DisplayText(a.type) + Text(kStrInformation, table) + QStringLiteral("( ") + DisplayText(a.startDate) +
           QStringLiteral(" )");
}

InformationWindow::InformationWindow(InformationStore& store, StringTable table,
                                     std::function<void(const std::string&)> open, std::string productCode,
                                     std::string pvers, std::string accountKey, QWidget* owner)
    : QDialog(owner), store_(store), table_(table), open_(std::move(open)), productCode_(std::move(productCode)),
      pvers_(std::move(pvers)), accountKey_(std::move(accountKey)) {
    setObjectName(QStringLiteral("InformationWindow"));
    setWindowTitle(Text(kStrInformation, table_));
    setAccessibleName(Text(kStrInformation, StringTable::kEnglish));
    setAccessibleDescription(Text(kStrInformation, StringTable::kJapanese));

    announcementPane_ = new QWidget(this);
    announcementPane_->setObjectName(QStringLiteral("AnnouncementPane"));
    // The text editor and the content label share one fixed-size area. ShowContent keeps exactly
    // one of them visible.
    text_ = new QPlainTextEdit(announcementPane_);
    text_->setReadOnly(true);
    text_->setFixedSize(kTextWidth, kTextHeight);
    text_->document()->setDocumentMargin(5);
    text_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    Name(text_, kText, kStrInformation, table_);
    content_ = new QLabel(announcementPane_);
    content_->setObjectName(QStringLiteral("ContentViewer"));
    content_->setAccessibleName(Text(kStrInformation, StringTable::kEnglish));
    content_->setAlignment(Qt::AlignCenter);
    content_->setFixedSize(kTextWidth, kTextHeight);
    content_->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
    content_->hide();

    previous_ = MakeButton(announcementPane_, kPrevious, kStrPrevious, table_, QStyle::SP_ArrowLeft);
    next_ = MakeButton(announcementPane_, kNext, kStrNext, table_, QStyle::SP_ArrowRight);
    link_ = MakeButton(announcementPane_, kLink, kStrLink, table_, QStyle::SP_DialogOpenButton);
    listToggle_ = MakeButton(announcementPane_, kListToggle, kStrToggleList, table_, QStyle::SP_FileDialogListView);
    options_ = MakeButton(announcementPane_, kOptions, kStrSettings, table_, QStyle::SP_FileDialogDetailedView);
    position_ = new QLabel(announcementPane_);
    position_->setObjectName(QStringLiteral("Position"));
    position_->setAccessibleName(QStringLiteral("Position"));
    position_->setMinimumWidth(60);
    close_ = new QPushButton(Text(kStrClose, table_), announcementPane_);
    close_->setObjectName(QStringLiteral("Close"));
    close_->setAccessibleName(Text(kStrClose, StringTable::kEnglish));
    close_->setAccessibleDescription(Text(kStrClose, StringTable::kJapanese));
    // As the default button, Close is triggered by Enter.
    close_->setDefault(true);
    close_->setAutoDefault(true);

    auto* view = new QVBoxLayout;
    view->setContentsMargins(0, 0, 0, 0);
    view->addWidget(text_);
    view->addWidget(content_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous_);
    buttons->addWidget(position_);
    buttons->addWidget(next_);
    buttons->addStretch();
    buttons->addWidget(link_);
    buttons->addWidget(listToggle_);
    buttons->addWidget(options_);
    buttons->addWidget(close_);
    auto* pane = new QVBoxLayout(announcementPane_);
    pane->setContentsMargins(8, 8, 8, 8);
    pane->addLayout(view);
    pane->addLayout(buttons);

    listPane_ = new QWidget(this);
    listPane_->setObjectName(QStringLiteral("ListPane"));
    list_ = new QListWidget(listPane_);
    Name(list_, kList, kStrInformationList, table_);
    list_->setFixedHeight(kListHeight);
    auto* listLayout = new QVBoxLayout(listPane_);
    listLayout->setContentsMargins(8, 0, 8, 8);
    listLayout->addWidget(list_);
    // The list is filled once, when the window is built. A missing title becomes an empty row.
    for (size_t i = 0; i < store_.Count(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(store_.ListTitle(i).value_or("")), list_);
        item->setSizeHint(QSize(0, kRowHeight));
    }

    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    // SetFixedSize makes the dialog follow its size hint, so showing or hiding the list pane grows
    // or shrinks the window.
    whole->setSizeConstraint(QLayout::SetFixedSize);
    whole->addWidget(announcementPane_);
    whole->addWidget(listPane_);

    // Previous and next pass current_ minus or plus one. ShowAnnouncement clamps values below 0,
    // and next is disabled at the last entry.
    connect(previous_, &QToolButton::clicked, this, [this] { ShowAnnouncement(current_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { ShowAnnouncement(current_ + 1); });
    connect(link_, &QToolButton::clicked, this, [this] { OpenLink(); });
    connect(listToggle_, &QToolButton::clicked, this, [this] { ToggleList(); });
    // The menu is built anew on each click so that its check marks reflect the store's current
    // options. It is deleted after exec returns.
    connect(options_, &QToolButton::clicked, this, [this] {
        QMenu* menu = BuildOptionsMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Only user changes reach here, because ShowAnnouncement blocks this signal while it
        // selects rows itself. Row -1 and the current row are ignored.
        if (row >= 0 && row != current_) ShowAnnouncement(row);
    });

    // List visibility is restored from the store here and saved back in done.
    listVisible_ = store_.ListVisibleOption();
    Relayout();
    ShowAnnouncement(0);
}

InformationWindow::~InformationWindow() = default;

void InformationWindow::Relayout() {
    listPane_->setVisible(listVisible_);
    adjustSize();
}

void InformationWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    // Centred on the desktop once; later layouts keep the top-left corner.
    placed_ = true;
    // The window is centred on the owner's screen, or on the primary screen without an owner. Its
    // height is the sum of both panes' size hints.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        const int height = announcementPane_->sizeHint().height() + listPane_->sizeHint().height();
        // For example, a 1920-pixel-wide desktop at x 0 and a window 456 pixels wide give x = 732.
        move(desk.x() + (desk.width() - width()) / 2, desk.y() + (desk.height() - height) / 2);
    }
}

void InformationWindow::ToggleList() {
    listVisible_ = !listVisible_;
    // adjustSize may move the window, so once it has been placed the top-left corner is put back
    // and the window resizes downward.
    const QPoint corner = pos();
    Relayout();
    if (placed_) move(corner);
}

bool InformationWindow::ShowsContent() const { return !content_->isHidden(); }

bool InformationWindow::ShowsAnimation() const {
    return ShowsContent() && movie_ && movie_->state() == QMovie::Running;
}

void InformationWindow::ShowContent(const std::string& path) {
    // The previous movie is deleted first. New content is shown only when the path names an
    // existing file.
    delete movie_;
    movie_ = nullptr;
    content_->clear();
    const QString file = QString::fromStdString(path);
    bool shown = false;
    if (!path.empty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        // Animated images with more than one frame play as a movie, scaled to fit the area with
        // the aspect ratio kept. All other images are read as a still.
        if (reader.canRead() && reader.supportsAnimation() && reader.imageCount() > 1) {
            movie_ = new QMovie(file, QByteArray(), this);
            movie_->setScaledSize(reader.size().scaled(content_->size(), Qt::KeepAspectRatio));
            content_->setMovie(movie_);
            movie_->start();
            shown = true;
        } else {
            const QImage image = reader.read();
            if (!image.isNull()) {
                // A still larger than the area in either dimension is scaled down to fit; a
                // smaller one is shown at its own size.
                content_->setPixmap(QPixmap::fromImage(
                    image.size().width() > content_->width() || image.size().height() > content_->height()
                        ? image.scaled(content_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : image));
                shown = true;
            }
        }
    }
    // When nothing could be shown, the text view takes the area again.
    content_->setVisible(shown);
    text_->setVisible(!shown);
}

void InformationWindow::ShowAnnouncement(int index) {
    const int count = static_cast<int>(store_.Count());
    // An index past the end is kept as it is. It shows the no-information text, clears the list
    // selection and position, and disables the link.
    if (index < 0) index = 0;
    current_ = index;
    {
        // The blocker stops currentRowChanged from calling ShowAnnouncement again.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(index < count ? index : -1);
    }
    const std::optional<Announcement> a = index < count ? store_.Read(static_cast<size_t>(index)) : std::nullopt;
    text_->setPlainText(a ? DisplayText(a->comment) : Text(kStrNoInformation, table_));
    ShowContent(a ? a->contentPath : std::string());
    // The title changes only for an entry with a type; otherwise the previous title stays.
    if (a && !a->type.empty()) setWindowTitle(InformationCaption(*a, table_));
    link_->setEnabled(a && !a->url.empty());
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < count);
    position_->setText(a ? QStringLiteral("%1/%2").arg(index + 1).arg(count) : QString());
    // Entries without a link are marked read as soon as they are shown. Entries with a link are
    // not marked here.
    if (a && a->url.empty()) store_.MarkRead(static_cast<size_t>(index));
}

void InformationWindow::OpenLink() {
    // Guards against an empty store or an index past the end left by ShowAnnouncement.
    if (current_ < 0 || current_ >= static_cast<int>(store_.Count())) return;
    store_.OpenAddress(static_cast<size_t>(current_), std::nullopt, open_, productCode_, pvers_, accountKey_);
}

QMenu* InformationWindow::BuildOptionsMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("OptionsMenu"));
    QAction* arrival = menu->addAction(Text(kStrMenuNewArrival, table_));
    arrival->setObjectName(QStringLiteral("m%1").arg(kMenuNewArrival));
    arrival->setCheckable(true);
    arrival->setChecked(store_.NewArrivalOption());
    QAction* fetch = menu->addAction(Text(kStrMenuAutoFetch, table_));
    fetch->setObjectName(QStringLiteral("m%1").arg(kMenuAutoFetch));
    fetch->setCheckable(true);
    fetch->setChecked(store_.AutoFetchOption());
    // Each toggle reads the store's value when triggered and flips it, rather than using the
    // action's checked state.
    connect(arrival, &QAction::triggered, this, [this] { store_.SetNewArrivalOption(!store_.NewArrivalOption()); });
    connect(fetch, &QAction::triggered, this, [this] { store_.SetAutoFetchOption(!store_.AutoFetchOption()); });
    return menu;
}

void InformationWindow::done(int result) {
    // done handles accept, reject and the window's close button, so the list visibility is saved
    // however the window closes.
    store_.SetListVisibleOption(listVisible_);
    QDialog::done(result);
}

}  // namespace fl::portico
