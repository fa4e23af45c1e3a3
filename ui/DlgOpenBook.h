// CDlgOpenBook: the open-book dialog. It lists the books of the book folder (each project
// file peeked for its format) and loads the chosen one into the program's book itself,
// reporting a failed load and staying open.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace fl::ui {

class ImageButton;
struct ScreenContext;

class CDlgOpenBook : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdList = 2051;
    static constexpr int kIdOpenFolder = 2077;

    CDlgOpenBook(ScreenContext& context, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    ImageButton* OkButton() const { return ok_; }

    // OK: loads the selected book; ends the dialog on success.
    void accept() override;

private:
    void Fill();
    void OpenFolder();

    ScreenContext& context_;
    std::string folder_;
    QListWidget* list_ = nullptr;
    ImageButton* ok_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace fl::ui
