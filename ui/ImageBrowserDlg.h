// CImageBrowserDlg: the dialog behind ImageBrowser(). A folder tree on the left (the picture
// and document folders, the home folder and the whole file system from "/"; folders holding
// a photo in bold), the thumbnails of the current folder's photos on the right, a splitter
// between them, OK and Cancel below. Thumbnails are made by a ThumbnailWorker one at a time,
// visible items first, so a folder of thousands of photos opens at once.
//
// The dialog keeps its place, size, splitter and last folder in the settings (READIMAGE_WND).
#pragma once

#include "ui/ThumbnailWorker.h"

#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class QListView;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace fl {
class CAppSettings;
}

namespace fl::ui {

class BrowserListModel;

class CImageBrowserDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdTree = 2030;
    static constexpr int kIdList = 2031;
    static constexpr int kCmdSelectAll = 2032;

    CImageBrowserDlg(QWidget* owner, CAppSettings& settings, std::vector<std::string>& files,
                     const std::string& startFolder = {});
    ~CImageBrowserDlg() override;

    void accept() override;
    void reject() override;

    QTreeWidget* Tree() const { return tree_; }
    QListView* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The folder the list shows (no trailing slash except "/").
    const std::string& CurrentFolder() const { return folder_; }
    const std::vector<std::string>& FileNames() const { return names_; }
    // Per item: -1 pending, -2 failed, else the index of its picture.
    const std::vector<int>& ThumbnailStates() const { return states_; }
    // The thumbnail of an item (null while pending or failed).
    QPixmap ThumbnailOf(int item) const;
    // Whether a thumbnail job is running or waiting to be taken.
    bool WorkerBusy() const { return worker_.Busy(); }
    // The items whose jobs were started, in order, since the last folder was opened.
    const std::vector<int>& JobLog() const { return jobLog_; }
    // Counters since construction: thumbnails taken from the cache, decoded, and results of a
    // folder left before they came.
    int FromCacheCount() const { return fromCache_; }
    int DecodedCount() const { return decoded_; }
    int DroppedCount() const { return dropped_; }

    // Selects the tree item of a folder (expanding the way there), which opens it. False when
    // only part of the way was found (the deepest item found is then selected).
    bool OpenFolder(const std::string& folder);
    // The width the tree is given (the splitter position).
    int TreeWidth() const { return treeWidth_; }
    bool SplitterDragging() const { return dragging_; }
    // Whether a tree item is shown in bold (its folder holds a photo).
    static bool IsBold(const QTreeWidgetItem* item);
    static std::string PathOf(const QTreeWidgetItem* item);

    // Command 2032: selects every item and focuses the list.
    void SelectAll();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTree();
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const std::string& path, const QString& text);
    void FillChildren(QTreeWidgetItem* item);
    void RefreshBold(QTreeWidgetItem* item);
    void OnTreeSelection(QTreeWidgetItem* item);
    void Reload(const std::string& folder);
    void StartNextJob();
    void TakeThumbnail();
    void UpdateOk();
    void DoLayout();
    void ApplyPlacement();
    void SavePlacement();
    QRect SplitterRect() const;
    void EndSplitterDrag(bool restore);

    CAppSettings& settings_;
    std::vector<std::string>& output_;
    QTreeWidget* tree_ = nullptr;
    QListView* list_ = nullptr;
    BrowserListModel* model_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* strip_ = nullptr;

    std::string folder_;
    std::vector<std::string> names_;
    std::vector<int> states_;
    std::vector<QPixmap> pictures_;
    QPixmap blank_;
    uint64_t generation_ = 0;
    std::vector<int> jobLog_;
    int fromCache_ = 0;
    int decoded_ = 0;
    int dropped_ = 0;

    int treeWidth_ = 213;
    bool dragging_ = false;
    int dragStartWidth_ = 0;

    friend class BrowserListModel;
    // Last: destroyed first, so its thread is gone before anything it reports to.
    ThumbnailWorker worker_;
};

}  // namespace fl::ui
