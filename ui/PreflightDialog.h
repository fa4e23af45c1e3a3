// The check before ordering, in the window: the findings of CheckBook in a list the user can
// act on. Sending goes on, stops, or the user jumps to a finding to fix it.
//
//   PreflightChoice choice = RunPreflight(this, book);
//   if (choice.kind == PreflightChoice::kJump) ... show choice.spread, select choice.item ...
#pragma once

#include "model/Preflight.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;
class QWidget;

namespace fl {
class CBook;
}

namespace fl::ui {

struct PreflightChoice {
    enum Kind { kSend, kCancel, kJump } kind = kSend;
    int spread = -1;  // for kJump: -1 = the cover, else the spread index
    int item = -1;    // for kJump: the item's index on that spread or cover, -1 for none
};

// The findings dialog: errors first, then warnings, each in book order. "Order anyway"
// accepts; "Go back and fix" and Escape reject; double-clicking a finding (or Enter on it)
// ends with a jump to its place. With errors among the findings the safe button is the
// default one.
class CDlgPreflight : public QDialog {
    Q_OBJECT
public:
    CDlgPreflight(std::vector<PreflightFinding> findings, QWidget* parent = nullptr);

    PreflightChoice Choice() const { return choice_; }
    QListWidget* List() const { return list_; }
    QPushButton* SendButton() const { return send_; }
    QPushButton* FixButton() const { return fix_; }
    const std::vector<PreflightFinding>& Findings() const { return findings_; }

    void accept() override;
    void reject() override;

private:
    void Jump(int row);

    std::vector<PreflightFinding> findings_;
    QListWidget* list_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* fix_ = nullptr;
    PreflightChoice choice_;
};

// One finding as the list shows it: "[エラー] 見開き2、1番目の項目: ...".
QString FindingText(const PreflightFinding& finding);

// Checks the book; with nothing found returns kSend without showing anything. Otherwise shows
// the findings and returns the user's choice.
PreflightChoice RunPreflight(QWidget* owner, const CBook& book);

// While set, RunPreflight hands the findings to the responder instead of showing the dialog
// (tests of the callers).
using PreflightResponder = std::function<PreflightChoice(const std::vector<PreflightFinding>&)>;
void SetPreflightResponder(PreflightResponder responder);

}  // namespace fl::ui
