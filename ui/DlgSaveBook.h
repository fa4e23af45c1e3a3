// CDlgSaveBook: the save dialog. It lists the books of the book folder, starts with the
// book's own file name, and saves the book under the name typed (with the project extension
// added), asking before it replaces a book. A refused name, a refused overwrite or a failed
// save keeps the dialog open with the focus in the name.
//
//   CDlgSaveBook dialog(context, this);   // context.book, folders, projects
//   dialog.exec();                        // the book is saved (and unmarked) on OK
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace fl::ui {

struct ScreenContext;

class CDlgSaveBook : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdList = 2049;
    static constexpr int kIdName = 2050;
    static constexpr int kIdOpenFolder = 2077;

    CDlgSaveBook(ScreenContext& context, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return name_; }
    QListWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    // The file name the book was saved under (after OK).
    const QString& SavedName() const { return saved_; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the message (0: none), puts the focus into the name and keeps the dialog open.
    void Refuse(uint32_t message);

    ScreenContext& context_;
    std::string folder_;
    QLineEdit* name_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    int rememberedRow_ = -1;
    QString saved_;
};

}  // namespace fl::ui
