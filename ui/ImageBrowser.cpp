// The image browser dialog and its entry point.
#include "ui/ImageBrowser.h"

#include "app/AppSettings.h"
#include "platform/resource_module.h"
#include "resources/resource_ids.h"
#include "ui/AcceleratorTable.h"
#include "ui/BrowserRules.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/ImageBrowserDlg.h"
#include "ui/MessageBox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <sys/stat.h>

namespace fl::ui {

namespace {

// Data roles on tree items: the folder path as raw bytes, whether its children were read, and
// whether it is shown bold.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;
constexpr int kBoldRole = Qt::UserRole + 2;

// Paths are kept as byte strings throughout and decoded with the local file-name encoding only for
// text shown to the user.
QString DisplayName(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    // Avoids a double slash under the root: "/" and "a" give "/a", while "/home" and "a" give
    // "/home/a".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Trailing slashes are dropped but a lone "/" is kept, so "/home//" becomes "/home" and "/" stays
// "/".
std::string Trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// stat follows symbolic links, so a link to a folder counts as a folder. Any stat failure counts
// as not a folder.
bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The subfolder names of a folder, hidden ones included.
std::vector<std::string> SubfolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    // An unreadable folder yields no names, which FillChildren treats as a folder without
    // children.
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // When readdir gives no type, or the entry is a link, stat decides. Links to folders are
        // therefore listed and links to files are not.
        if (entry->d_type == DT_DIR || ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                                        IsFolder(JoinPath(folder, name)))) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Whether `path` lies inside `folder` (or is it); both without trailing slashes.
bool IsInside(const std::string& path, const std::string& folder) {
    // Every absolute path lies inside the root. Otherwise the character after the prefix must be a
    // slash, so "/home/ann" is inside "/home" but "/homework" is not.
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

QIcon ApplicationIcon() {
    // Without a resource module the icon stays null, and the constructor then leaves the window
    // icon unset.
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    QIcon icon;
    if (!module) return icon;
    for (const platform::ResourceImage& image : module->LoadIcon(res::kIconApplication)) {
        // Only square 16 or 32 pixel images whose pixel count equals width times height are used;
        // any other image is skipped.
        if ((image.width != 16 && image.width != 32) || image.height != image.width ||
            image.pixels.size() != size_t(image.width) * size_t(image.height)) {
            continue;
        }
        QImage picture(image.width, image.height, QImage::Format_ARGB32);
        // Each image row takes width four-byte ARGB32 pixels from the matching row offset of the
        // pixel data.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(picture.scanLine(y), image.pixels.data() + size_t(y) * size_t(image.width), size_t(image.width) * 4);
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}

}  // namespace

// The list's items, made on demand: the file name and its thumbnail (or a blank cell).
class BrowserListModel : public QAbstractListModel {
public:
    // The model keeps no copy of its own: it reads names_, states_, pictures_ and blank_ straight
    // from the dialog. The dialog is its Qt parent, so the model is deleted with it.
    explicit BrowserListModel(CImageBrowserDlg* dialog) : QAbstractListModel(dialog), dialog_(dialog) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : int(dialog_->names_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        if (!index.isValid() || row < 0 || row >= int(dialog_->names_.size())) return {};
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
            return DisplayName(dialog_->names_[size_t(row)]);
        if (role == Qt::DecorationRole) {
            // For each row, states_ holds either an index into pictures_ (0 or more) or a negative
            // mark for pending or failed. A negative mark shows the transparent blank cell.
            const int state = dialog_->states_[size_t(row)];
            return state >= 0 ? dialog_->pictures_[size_t(state)] : dialog_->blank_;
        }
        return {};
    }
    // Changes to the arrays the model reads go between begin and end of a reset. Views thus drop
    // their rows before names_ and states_ change size, and rebuild them afterwards.
    void Reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }
    // Only the decoration role is named, so a view repaints the picture of that one row when its
    // thumbnail arrives.
    void Changed(int row) { emit dataChanged(index(row), index(row), {Qt::DecorationRole}); }

private:
    CImageBrowserDlg* dialog_;
};

// The worker's callback does nothing itself but queue TakeThumbnail on the dialog's event loop.
// Results are therefore handled on the dialog's thread, where the arrays are read and written.
CImageBrowserDlg::CImageBrowserDlg(QWidget* owner, CAppSettings& settings, std::vector<std::string>& files,
                                   const std::string& startFolder)
    : QDialog(owner),
      settings_(settings),
      output_(files),
      worker_([this] { QMetaObject::invokeMethod(this, [this] { TakeThumbnail(); }, Qt::QueuedConnection); },
              ThumbnailCache::DefaultRoot()) {
    setWindowTitle(ResourceText(res::kStrCaptionPhotoBrowser));
    SetControlIdOf(this, 1001);
    setStyleSheet(DialogStyleSheet());
    const QIcon icon = ApplicationIcon();
    if (!icon.isNull()) setWindowIcon(icon);
    setMinimumSize(browser::kMinDialogWidth, browser::kMinDialogHeight);
    setSizeGripEnabled(true);

    tree_ = new QTreeWidget(this);
    SetControlIdOf(tree_, kIdTree);
    NameControl(tree_, "Folders", res::kStrBrowserFolders);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The blank cell is fully transparent and as large as a thumbnail, so items without a picture
    // keep the same cell size.
    blank_ = QPixmap(browser::kThumbSide, browser::kThumbSide);
    blank_.fill(Qt::transparent);
    model_ = new BrowserListModel(this);
    list_ = new QListView(this);
    SetControlIdOf(list_, kIdList);
    NameControl(list_, "Pictures", res::kStrBrowserPictures);
    list_->setViewMode(QListView::IconMode);
    list_->setMovement(QListView::Static);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setWrapping(true);
    list_->setIconSize(QSize(browser::kThumbSide, browser::kThumbSide));
    // The grid adds 16 pixels across each thumbnail, and one text line plus 12 pixels down, for
    // the name under it.
    list_->setGridSize(QSize(browser::kThumbSide + 16, browser::kThumbSide + list_->fontMetrics().height() + 12));
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setModel(model_);
    // OK follows the list selection and is off while nothing is selected.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateOk(); });
    // Scrolling or resizing brings other items into view: they go first.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { StartNextJob(); });

    // The strip only shows the split cursor between the panes. Its presses pass on to the dialog,
    // which runs the drag in its own mouse handlers using SplitterRect.
    strip_ = new QWidget(this);
    strip_->setCursor(Qt::SplitHCursor);
    strip_->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    auto* row = OkCancelRow(this, &ok_, &cancel_);
    // Deleting the layout leaves the buttons alive as children of the dialog; DoLayout sets their
    // geometry.
    delete row;  // the buttons are placed by hand with the panes

    // Children are read when a folder is first expanded. Later expansions only refresh their bold
    // marks.
    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillChildren(item); });
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnTreeSelection(item); });

    AcceleratorTable keys;
    if (keys.Load(res::kAcceleratorsScreens)) {
        // Select all only: the arrows and the other keys stay with the lists.
        keys.Install(this, [this](int command) {
            // Only kCmdSelectAll is installed, so this handler sees no other command.
            if (command == kCmdSelectAll) SelectAll();
        }, {kCmdSelectAll});
    }

    ApplyPlacement();
    // OpenFolder searches among the top items, so the tree is built first.
    BuildTree();
    std::string start = startFolder;
    // The start folder is the one asked for, else the last one saved, else the documents folder,
    // else home.
    if (start.empty()) start = settings_.GetString(kSetBrowserDirectly, "");
    if (start.empty()) {
        start = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString();
        if (start.empty() || !IsFolder(start)) start = QFile::encodeName(QDir::homePath()).toStdString();
    }
    // If the folder lies under no top item, nothing is selected and the list stays empty.
    OpenFolder(start);
    UpdateOk();
}

CImageBrowserDlg::~CImageBrowserDlg() = default;

// ---- Tree ---------------------------------------------------------------------------------

void CImageBrowserDlg::BuildTree() {
    // Home is trimmed like the other paths, so that the comparisons below match whole strings.
    const std::string home = Trimmed(QFile::encodeName(QDir::homePath()).toStdString());
    std::vector<std::string> added;
    const auto addTop = [&](const std::string& path, const QString& text) {
        // Empty, missing and repeated folders are skipped. A pictures location equal to documents
        // therefore appears once.
        if (path.empty() || !IsFolder(path) || std::find(added.begin(), added.end(), path) != added.end()) return;
        added.push_back(path);
        AddFolderItem(nullptr, path, text);
    };
    for (QStandardPaths::StandardLocation where : {QStandardPaths::PicturesLocation, QStandardPaths::DocumentsLocation}) {
        const QString location = QStandardPaths::writableLocation(where);
        const std::string path = Trimmed(QFile::encodeName(location).toStdString());
        // A standard location equal to home is not added here, since home gets its own item with
        // its own label below.
        if (path != home) addTop(path, QDir(location).dirName());
    }
    addTop(home, ResourceText(res::kStrBrowserHome));
    // The top items come in the order pictures, documents, home, root. OpenFolder picks the
    // longest matching top path, not the first.
    addTop("/", ResourceText(res::kStrBrowserFileSystem));
}

QTreeWidgetItem* CImageBrowserDlg::AddFolderItem(QTreeWidgetItem* parent, const std::string& path, const QString& text) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, text);
    item->setData(0, kPathRole, QByteArray::fromStdString(path));
    QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    // A selected item shows the open-folder icon.
    icon.addPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
    item->setIcon(0, icon);
    // Each new item shows an expand arrow before its children are read. FillChildren removes the
    // arrow when the folder has none.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    RefreshBold(item);
    return item;
}

std::string CImageBrowserDlg::PathOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kPathRole).toByteArray().toStdString() : std::string();
}

bool CImageBrowserDlg::IsBold(const QTreeWidgetItem* item) { return item && item->data(0, kBoldRole).toBool(); }

void CImageBrowserDlg::RefreshBold(QTreeWidgetItem* item) {
    // The bold mark is refreshed when an item is made, when its parent is expanded again, and when
    // the item is selected.
    const bool bold = browser::FolderHasImage(PathOf(item));
    item->setData(0, kBoldRole, bold);
    QFont font = tree_->font();
    font.setBold(bold);
    item->setFont(0, font);
}

void CImageBrowserDlg::FillChildren(QTreeWidgetItem* item) {
    if (!item) return;
    // Once read, children are not read again, so folders made later do not appear. Their bold
    // marks are still refreshed.
    if (item->data(0, kFilledRole).toBool()) {
        for (int i = 0; i < item->childCount(); ++i) RefreshBold(item->child(i));
        return;
    }
    WaitCursor wait;
    // The item is marked filled before reading, so a folder that yields nothing is not read again.
    item->setData(0, kFilledRole, true);
    const std::string path = PathOf(item);
    std::vector<std::string> names = SubfolderNames(path);
    std::vector<std::pair<QString, std::string>> children;
    children.reserve(names.size());
    for (std::string& name : names) children.emplace_back(DisplayName(name), JoinPath(path, name));
    // Case-insensitive order, with an exact comparison as tie-break: "b", "a" and "A" sort as "A",
    // "a", "b".
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    for (const auto& [text, childPath] : children) AddFolderItem(item, childPath, text);
    if (children.empty()) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

bool CImageBrowserDlg::OpenFolder(const std::string& wanted) {
    std::filesystem::path asked(wanted);
    if (asked.is_relative()) {
        std::error_code error;
        // If the current directory cannot be read, current_path gives an empty path. The path then
        // stays relative, and no top item can hold it.
        asked = std::filesystem::current_path(error) / asked;
    }
    // lexically_normal removes ".", ".." and doubled slashes without touching the disk. For
    // example, "/home/ann/../bob/" becomes "/home/bob/", and Trimmed then gives "/home/bob".
    const std::string folder = Trimmed(asked.lexically_normal().string());
    // The top item that holds the folder most closely, then down its path one level at a time.
    QTreeWidgetItem* best = nullptr;
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree_->topLevelItem(i);
        const std::string path = PathOf(top);
        // The longest holding path wins. For "/home/ann/Pictures/x", the top item
        // "/home/ann/Pictures" beats "/home/ann" and "/".
        if (IsInside(folder, path) && (!best || path.size() > PathOf(best).size())) best = top;
    }
    if (!best) return false;
    QTreeWidgetItem* current = best;
    bool complete = true;
    // Descends one level per pass, reading children as needed. If a level is missing, it stops at
    // the deepest folder found, selects it and returns false.
    while (PathOf(current) != folder) {
        current->setExpanded(true);
        FillChildren(current);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < current->childCount() && !next; ++i) {
            if (IsInside(folder, PathOf(current->child(i)))) next = current->child(i);
        }
        if (!next) {
            complete = false;
            break;
        }
        current = next;
    }
    // setCurrentItem signals nothing when the item is already current, so the folder is reloaded
    // directly in that case.
    if (tree_->currentItem() == current) {
        OnTreeSelection(current);
    } else {
        tree_->setCurrentItem(current);
    }
    tree_->scrollToItem(current);
    return complete;
}

void CImageBrowserDlg::OnTreeSelection(QTreeWidgetItem* item) {
    if (!item) return;
    Reload(PathOf(item));
    RefreshBold(item);
}

// ---- List and thumbnails ------------------------------------------------------------------

void CImageBrowserDlg::Reload(const std::string& folder) {
    WaitCursor wait;
    ++generation_;  // a job still running for the old folder is thrown away when it ends
    jobLog_.clear();
    // names_, states_ and pictures_ change together inside one reset.
    model_->Reset([&] {
        folder_ = folder;
        names_ = browser::ListImageFiles(folder);
        // Every row starts pending. pictures_ is emptied because the old indexes in states_
        // pointed into it.
        states_.assign(names_.size(), browser::kThumbPending);
        pictures_.clear();
        pictures_.reserve(names_.size());
    });
    list_->scrollToTop();
    UpdateOk();
    StartNextJob();
}

void CImageBrowserDlg::StartNextJob() {
    // One job at a time: when the worker is busy, its callback leads to TakeThumbnail, which
    // starts the next job.
    if (worker_.Busy() || states_.empty()) return;
    // The items in view form one run of indexes: find its start by halving, then walk it.
    int firstVisible = 0;
    int lastVisible = -1;
    const QRect view = list_->viewport()->rect();
    const auto rectOf = [&](int i) { return list_->visualRect(model_->index(i)); };
    // The halving relies on rows being laid out in index order, top to bottom. When the list is
    // hidden, firstVisible 0 and lastVisible -1 go to NextThumbnail.
    if (list_->isVisible() && rectOf(0).isValid()) {
        int lo = 0;
        int hi = int(states_.size());
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            // Finds the first item whose bottom edge reaches the view's top.
            if (rectOf(mid).bottom() < view.top()) lo = mid + 1; else hi = mid;
        }
        firstVisible = lo;
        for (int i = lo; i < int(states_.size()); ++i) {
            const QRect r = rectOf(i);
            // The walk stops at the first item below the view. lastVisible stays -1 when no item
            // meets the view.
            if (!r.isValid() || r.top() > view.bottom()) break;
            if (r.intersects(view)) lastVisible = i;
        }
    }
    const int next = browser::NextThumbnail(states_, firstVisible, lastVisible);
    if (next < 0) return;
    // jobLog_ gets each index a job was started for, and is cleared by Reload.
    if (worker_.StartJob(next, JoinPath(folder_, names_[size_t(next)]), generation_)) jobLog_.push_back(next);
}

void CImageBrowserDlg::TakeThumbnail() {
    ThumbnailWorker::Result done = worker_.TakeResult();
    // A negative index is taken as no result.
    if (done.index < 0) return;
    // A result from before the last Reload is counted in dropped_ and thrown away.
    if (done.generation != generation_) {
        ++dropped_;
    } else if (done.index < int(names_.size()) && JoinPath(folder_, names_[size_t(done.index)]) == done.path) {
        if (done.thumbnail.source != ThumbnailSource::Failed) {
            QPixmap cell(browser::kThumbSide, browser::kThumbSide);
            cell.fill(Qt::transparent);
            QPainter painter(&cell);
            const QImage& image = done.thumbnail.image;
            // Centres the image in the cell: each offset is half the space the image leaves free.
            painter.drawImage((browser::kThumbSide - image.width()) / 2, (browser::kThumbSide - image.height()) / 2, image);
            painter.end();
            pictures_.push_back(cell);
            // The row's state becomes the new picture's index. pictures_ only grows until the next
            // Reload.
            states_[size_t(done.index)] = int(pictures_.size()) - 1;
            // fromCache_ counts cache hits and decoded_ counts decodes; failures count in neither.
            ++(done.thumbnail.source == ThumbnailSource::Cache ? fromCache_ : decoded_);
        } else {
            states_[size_t(done.index)] = browser::kThumbFailed;
        }
        model_->Changed(done.index);
    }
    // Every result, whether used or dropped, starts the next job. This keeps thumbnails coming
    // until NextThumbnail returns a negative index.
    StartNextJob();
}

QPixmap CImageBrowserDlg::ThumbnailOf(int item) const {
    // Pending and failed rows have no picture and give a null pixmap.
    if (item < 0 || item >= int(states_.size()) || states_[size_t(item)] < 0) return {};
    return pictures_[size_t(states_[size_t(item)])];
}

void CImageBrowserDlg::SelectAll() {
    list_->selectAll();
    list_->setFocus();
    UpdateOk();
}

void CImageBrowserDlg::UpdateOk() { ok_->setEnabled(list_->selectionModel()->hasSelection()); }

// ---- Ending -------------------------------------------------------------------------------

void CImageBrowserDlg::accept() {
    SavePlacement();
    output_.clear();
    QModelIndexList rows = list_->selectionModel()->selectedIndexes();
    // selectedIndexes need not follow row order, so the rows are sorted and the files come out in
    // list order.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        if (index.row() < int(names_.size())) output_.push_back(JoinPath(folder_, names_[size_t(index.row())]));
    }
    // With no file to return, the dialog closes as rejected, so an accepted close always carries
    // at least one file.
    if (output_.empty()) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

void CImageBrowserDlg::reject() {
    // Escape arrives here during a drag. It ends the drag with the old width instead of closing
    // the dialog.
    if (dragging_) {
        EndSplitterDrag(true);
        return;
    }
    SavePlacement();
    output_.clear();
    QDialog::reject();
}

void CImageBrowserDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && dragging_) {
        EndSplitterDrag(true);
        return;
    }
    // Enter with nothing selected closes as Cancel.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !list_->selectionModel()->hasSelection()) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- Placement and layout -----------------------------------------------------------------

void CImageBrowserDlg::ApplyPlacement() {
    const int width = settings_.GetInt(kSetBrowserWidth, browser::kDefaultWidth);
    // A stored width of 0 gives the default size and skips the stored position and splitter.
    if (width == 0) {
        resize(browser::kDefaultWidth, browser::kDefaultHeight);
        return;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the default size is used as the desktop size.
    const QSize desktop = screen ? screen->geometry().size() : QSize(browser::kDefaultWidth, browser::kDefaultHeight);
    const Rect r = browser::ClampPlacement(settings_.GetInt(kSetBrowserLeft, 0), settings_.GetInt(kSetBrowserTop, 0),
                                           width, settings_.GetInt(kSetBrowserHeight, browser::kDefaultHeight),
                                           Size{desktop.width(), desktop.height()});
    move(r.left, r.top);
    // The dialog is never made smaller than its minimum, whatever ClampPlacement returns.
    resize(std::max(r.Width(), browser::kMinDialogWidth), std::max(r.Height(), browser::kMinDialogHeight));
    treeWidth_ = browser::InitialTreeWidth(settings_.GetInt(kSetBrowserSplitter, browser::kDefaultWidth / 3));
}

void CImageBrowserDlg::SavePlacement() {
    // frameGeometry includes the window frame, matching the position that move() takes in
    // ApplyPlacement.
    const QPoint at = frameGeometry().topLeft();
    settings_.WriteInt(kSetBrowserLeft, at.x());
    settings_.WriteInt(kSetBrowserTop, at.y());
    settings_.WriteInt(kSetBrowserWidth, width());
    settings_.WriteInt(kSetBrowserHeight, height());
    // The tree's width is saved as the splitter position. folder_ is saved so the next opening
    // starts there.
    settings_.WriteInt(kSetBrowserSplitter, tree_->width());
    settings_.WriteString(kSetBrowserDirectly, folder_);
}

void CImageBrowserDlg::DoLayout() {
    // Both buttons take one size, wide enough for either label.
    const QSize button = ok_->sizeHint().expandedTo(cancel_->sizeHint()).expandedTo(QSize(80, 24));
    // Buttons are at least 80 by 24. ComputeLayout places the panes and buttons from the dialog
    // size and the tree width.
    const browser::Layout l = browser::ComputeLayout(Size{width(), height()}, Size{button.width(), button.height()}, treeWidth_);
    const auto toQ = [](const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
    tree_->setGeometry(toQ(l.tree));
    list_->setGeometry(toQ(l.list));
    ok_->setGeometry(toQ(l.ok));
    cancel_->setGeometry(toQ(l.cancel));
    // The strip follows the tree's right edge after each layout.
    strip_->setGeometry(SplitterRect());
}

QRect CImageBrowserDlg::SplitterRect() const {
    // Starts one pixel right of the tree, since QRect::right is the last pixel inside it.
    return QRect(tree_->geometry().right() + 1, 0, browser::kSplitterWidth, tree_->height());
}

void CImageBrowserDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    DoLayout();
    // A resize can bring other items into view, and StartNextJob prefers those.
    StartNextJob();
}

void CImageBrowserDlg::mousePressEvent(QMouseEvent* event) {
    // A left press inside the strip starts a drag. grabMouse keeps move and release events coming
    // to the dialog even outside it, and the application-wide filter catches Escape whichever
    // control has the focus.
    if (event->button() == Qt::LeftButton && SplitterRect().contains(event->position().toPoint())) {
        dragging_ = true;
        dragStartWidth_ = tree_->width();
        treeWidth_ = dragStartWidth_;
        grabMouse(Qt::SplitHCursor);
        qApp->installEventFilter(this);
        return;
    }
    QDialog::mousePressEvent(event);
}

void CImageBrowserDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    const int x = event->position().toPoint().x();
    // Positions that SplitterAccepts refuses are ignored, so the tree keeps its last accepted
    // width.
    if (browser::SplitterAccepts(x, width())) {
        treeWidth_ = x;
        DoLayout();
    }
}

void CImageBrowserDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        EndSplitterDrag(false);
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

bool CImageBrowserDlg::eventFilter(QObject* watched, QEvent* event) {
    // Escape during a splitter drag, whichever control has the focus.
    if (dragging_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Returning true keeps the key from the focused control.
        EndSplitterDrag(true);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The filter is removed and the mouse released before the layout. With restore, the width from the
// press comes back.
void CImageBrowserDlg::EndSplitterDrag(bool restore) {
    dragging_ = false;
    qApp->removeEventFilter(this);
    releaseMouse();
    if (restore) treeWidth_ = dragStartWidth_;
    DoLayout();
    list_->viewport()->update();
    // The new tree width shows other items, so thumbnail work turns to them.
    StartNextJob();
}

// ---- Entry point ---------------------------------------------------------------------------

int ImageBrowser(QWidget* owner, CAppSettings& settings, std::vector<std::string>& files, const std::string& startFolder) {
    // files is cleared first because the dialog writes its result straight into it as output_.
    files.clear();
    CImageBrowserDlg dialog(owner, settings, files, startFolder);
    const int result = dialog.exec();
    // A dialog closed any other way, or one that returned no file, gives Rejected and an empty
    // list.
    if (result != QDialog::Accepted || files.empty()) {
        files.clear();
        return QDialog::Rejected;
    }
    return QDialog::Accepted;
}

}  // namespace fl::ui
