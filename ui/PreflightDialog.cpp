// The check before ordering, in the window.
#include "ui/PreflightDialog.h"

#include "model/Book.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace fl::ui {

namespace {

// Built on first use and empty until SetPreflightResponder sets it, so RunPreflight shows the
// dialog by default.
PreflightResponder& Responder() {
    static PreflightResponder responder;
    return responder;
}

uint32_t FindingTextId(FindingKind kind) {
    switch (kind) {
        case FindingKind::kPhotoNotLoaded: return res::kStrFindingNotLoaded;
        case FindingKind::kResolutionTooLow: return res::kStrFindingTooLow;
        case FindingKind::kResolutionLow: return res::kStrFindingLow;
        case FindingKind::kEmptyPage: return res::kStrFindingEmptyPage;
        case FindingKind::kOutsidePage: return res::kStrFindingOutside;
        case FindingKind::kCoverWithoutPhoto: return res::kStrFindingNoCoverPhoto;
    }
    // Reached only for a value outside the listed kinds.
    return res::kStrFindingEmptyPage;
}

}  // namespace

QString FindingText(const PreflightFinding& f) {
    QString where;
    // A page number above zero wins and is shown as it is; otherwise spread -1 means the cover and
    // other spreads are shown one-based, so spread 1 with item 0 reads as spread 2, item 1.
    if (f.page > 0)
        where = ResourceTextWithNumber(res::kStrPreflightPage, f.page);
    else if (f.spread < 0)
        where = ResourceText(res::kStrPreflightCover);
    else
        where = ResourceTextWithNumber(res::kStrPreflightSpread, f.spread + 1);
    if (f.item >= 0) where += QStringLiteral("、") + ResourceTextWithNumber(res::kStrPreflightItem, f.item + 1);
    const QString severity =
        ResourceText(f.severity == FindingSeverity::kError ? res::kStrPreflightError : res::kStrPreflightWarning);
    // f.ppi is passed as the number to every finding text.
    return QStringLiteral("[%1] %2: %3").arg(severity, where, ResourceTextWithNumber(FindingTextId(f.kind), f.ppi));
}

CDlgPreflight::CDlgPreflight(std::vector<PreflightFinding> findings, QWidget* parent)
    : QDialog(parent), findings_(std::move(findings)) {
    // Errors first; within each severity the book's order stays.
    std::stable_sort(findings_.begin(), findings_.end(), [](const PreflightFinding& a, const PreflightFinding& b) {
        // Larger severity values go first, so errors lead only while kError's value is above
        // kWarning's.
        return static_cast<int>(a.severity) > static_cast<int>(b.severity);
    });
    const bool anyError = std::any_of(findings_.begin(), findings_.end(),
                                      [](const PreflightFinding& f) { return f.severity == FindingSeverity::kError; });

    setWindowTitle(ResourceText(res::kStrCaptionPreflight));
    setStyleSheet(DialogStyleSheet());
    NameControl(this, "Preflight", res::kStrCaptionPreflight);

    auto* heading = new QLabel(ResourceText(res::kStrPreflightHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setWordWrap(true);

    list_ = new QListWidget(this);
    NameControl(list_, "Findings", res::kStrPreflightList);
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const PreflightFinding& f : findings_) {
        auto* row = new QListWidgetItem(f.severity == FindingSeverity::kError ? errorIcon : warningIcon,
                                        FindingText(f), list_);
        row->setToolTip(row->text());
    }
    // Selecting the first row lets Enter in the list act on a finding at once.
    if (list_->count() > 0) list_->setCurrentRow(0);
    list_->setMinimumSize(520, 200);
    // Fires on double-click or Enter; the row index equals the findings_ index because rows were
    // added in that order.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Jump(list_->row(item)); });

    send_ = MakeDialogButton(this, kIdOk, "Send", res::kStrPreflightSend);
    fix_ = MakeDialogButton(this, kIdCancel, "Fix", res::kStrPreflightFix);
    connect(send_, &QPushButton::clicked, this, &CDlgPreflight::accept);
    connect(fix_, &QPushButton::clicked, this, &CDlgPreflight::reject);
    QPushButton* preferred = anyError ? fix_ : send_;
    // With auto-default off, focus moving between the two buttons does not change which one Enter
    // presses.
    send_->setAutoDefault(false);
    fix_->setAutoDefault(false);
    preferred->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fix_);
    buttons->addWidget(send_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    preferred->setFocus(Qt::OtherFocusReason);
}

void CDlgPreflight::accept() {
    choice_ = PreflightChoice{};
    QDialog::accept();
}

void CDlgPreflight::reject() {
    // Escape and closing the window also come here, so they end as kCancel.
    choice_ = PreflightChoice{PreflightChoice::kCancel};
    QDialog::reject();
}

void CDlgPreflight::Jump(int row) {
    // An out-of-range row is ignored and the dialog stays open.
    if (row < 0 || row >= static_cast<int>(findings_.size())) return;
    const PreflightFinding& f = findings_[static_cast<size_t>(row)];
    choice_ = PreflightChoice{PreflightChoice::kJump, f.spread, f.item};
    // Calls done directly rather than reject(), which would overwrite the kJump choice with
    // kCancel.
    QDialog::done(QDialog::Rejected);
}

PreflightChoice RunPreflight(QWidget* owner, const CBook& book) {
    std::vector<PreflightFinding> findings = CheckBook(book);
    // No findings: returns kSend without the responder or the dialog.
    if (findings.empty()) return {};
    // The responder gets the findings in CheckBook's order; the errors-first sort happens only in
    // the dialog.
    if (Responder()) return Responder()(findings);
    CDlgPreflight dialog(std::move(findings), owner);
    dialog.exec();
    // The exec result is not used; the choice alone tells send, cancel and jump apart.
    return dialog.Choice();
}

// Setting an empty function brings back the dialog.
void SetPreflightResponder(PreflightResponder responder) { Responder() = std::move(responder); }

}  // namespace fl::ui
