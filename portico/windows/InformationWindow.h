// InformationWindow: the modal window that shows the stored announcements one at a time.
// On top the announcement pane (text or content picture, previous/next, position, link,
// list toggle, options menu); below it the list pane with one title per announcement,
// shown when the list option is on. Announcements without an address are marked read when
// shown; the link button opens the address and marks it read. Closing stores the list
// visibility.
#pragma once

#include "portico/InformationStore.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QMenu;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace fl::portico {

class InformationWindow : public QDialog {
    Q_OBJECT
public:
    // Control numbers of the panes, used as object names ("c1081" ...).
    static constexpr int kText = 1081, kPrevious = 1086, kNext = 1085, kLink = 1061, kListToggle = 1126,
                         kOptions = 1129, kList = 1114, kMenuNewArrival = 32772, kMenuAutoFetch = 32773;

    // `open` opens an address in the browser; `pcode`, `pvers`, `key` fill addresses.
    InformationWindow(InformationStore& store, StringTable table, std::function<void(const std::string&)> open,
                      std::string productCode, std::string pvers, std::string accountKey, QWidget* owner = nullptr);
    ~InformationWindow() override;

    int Current() const { return current_; }
    bool ListVisible() const { return listVisible_; }
    void ShowAnnouncement(int index);
    void ToggleList();
    void OpenLink();
    // The options menu, built anew with its check marks (shown by the options button).
    QMenu* BuildOptionsMenu();
    // Whether the content picture is shown instead of the text.
    bool ShowsContent() const;
    // Whether that picture is an animation that plays.
    bool ShowsAnimation() const;

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void Relayout();
    void ShowContent(const std::string& path);

    InformationStore& store_;
    StringTable table_;
    std::function<void(const std::string&)> open_;
    std::string productCode_, pvers_, accountKey_;
    int current_ = 0;
    bool listVisible_ = true;
    bool placed_ = false;

    QWidget* announcementPane_ = nullptr;
    QWidget* listPane_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* content_ = nullptr;
    QMovie* movie_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* link_ = nullptr;
    QToolButton* listToggle_ = nullptr;
    QToolButton* options_ = nullptr;
    QLabel* position_ = nullptr;
    QPushButton* close_ = nullptr;
    QListWidget* list_ = nullptr;
};

// The caption of an announcement: type + string 250 + "( " + start date + " )".
QString InformationCaption(const Announcement& a, StringTable table);

}  // namespace fl::portico
