// CDlgDialUpEntry: the connection-entry dialog of the dial-up step: the connection profiles
// in a list, the first one chosen; OK answers the one chosen, Cancel none. The dial-up
// questions of an upload in the window (CWindowDialUpQuestions) use it with the message boxes
// 6042 and 6043.
#pragma once

#include "upload/DialUpQuestions.h"

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

namespace fl::ui {

class CDlgDialUpEntry : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 1012;
    static constexpr int kIdList = 2072;

    CDlgDialUpEntry(const std::vector<std::string>& entries, QWidget* parent = nullptr);

    // The entry chosen (after OK).
    std::string Chosen() const;
    QListWidget* List() const { return list_; }

private:
    QListWidget* list_ = nullptr;
    std::vector<std::string> entries_;
};

// The questions of the dial-up step asked in the window, owned by `owner`. A test may answer
// the entry dialog instead of showing it.
class CWindowDialUpQuestions : public DialUpQuestions {
public:
    explicit CWindowDialUpQuestions(QWidget* owner) : owner_(owner) {}
    bool AskYesNo(uint32_t messageId) override;
    bool ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) override;

private:
    QWidget* owner_;
};

}  // namespace fl::ui
