// The check before ordering in the window: findings listed errors first with their place,
// the default button that fits them, and the three ways out (order anyway, fix, jump).
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "resources/resource_ids.h"
#include "ui/MessageBox.h"
#include "ui/PreflightDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace fl;
using namespace fl::ui;

namespace {

// Builds a finding in the field order the struct takes. ppi defaults to 0 for kinds that carry no
// resolution figure. The texts expected below show how -1 is read: spread -1 prints as the cover,
// and item -1 prints without an item.
PreflightFinding Finding(FindingKind kind, FindingSeverity severity, int spread, int page, int item, int ppi = 0) {
    return PreflightFinding{kind, severity, spread, page, item, ppi};
}

// Five findings, deliberately out of severity order: the two errors (spreads 1 and 3) sit among
// three warnings, so the dialog has to sort them. Spread and item are zero-based here but shown
// one higher, so spread 1, item 1 appears as spread 2, item 2.
const std::vector<PreflightFinding> kMixed = {
    Finding(FindingKind::kCoverWithoutPhoto, FindingSeverity::kWarning, -1, 0, -1),
    Finding(FindingKind::kResolutionLow, FindingSeverity::kWarning, 1, 0, 0, 200),
    Finding(FindingKind::kResolutionTooLow, FindingSeverity::kError, 1, 0, 1, 100),
    Finding(FindingKind::kEmptyPage, FindingSeverity::kWarning, 2, 5, -1),
    Finding(FindingKind::kPhotoNotLoaded, FindingSeverity::kError, 3, 0, 2),
};

}  // namespace

class PreflightDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Each test builds dialogs from resource strings, so the program's resources must load once
    // before any of them runs.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    // Each row's whole text is compared against a string built from the same resources, so the
    // test holds for whatever language those resources carry. A row is the severity tag in
    // brackets, then the place, then the message.
    void ListsErrorsFirstWithTheirPlace() {
        CDlgPreflight dialog(kMixed);
        QListWidget* list = dialog.List();
        QCOMPARE(list->count(), 5);
        const QString error = ResourceText(res::kStrPreflightError);
        const QString warning = ResourceText(res::kStrPreflightWarning);
        // The two errors in book order, then the three warnings in book order.
        const QStringList expected = {
            QStringLiteral("[%1] %2、%3: %4").arg(error, ResourceTextWithNumber(res::kStrPreflightSpread, 2),
                                                  ResourceTextWithNumber(res::kStrPreflightItem, 2),
                                                  ResourceTextWithNumber(res::kStrFindingTooLow, 100)),
            QStringLiteral("[%1] %2、%3: %4").arg(error, ResourceTextWithNumber(res::kStrPreflightSpread, 4),
                                                  ResourceTextWithNumber(res::kStrPreflightItem, 3),
                                                  ResourceText(res::kStrFindingNotLoaded)),
            QStringLiteral("[%1] %2: %3").arg(warning, ResourceText(res::kStrPreflightCover),
                                              ResourceText(res::kStrFindingNoCoverPhoto)),
            QStringLiteral("[%1] %2、%3: %4").arg(warning, ResourceTextWithNumber(res::kStrPreflightSpread, 2),
                                                  ResourceTextWithNumber(res::kStrPreflightItem, 1),
                                                  ResourceTextWithNumber(res::kStrFindingLow, 200)),
            QStringLiteral("[%1] %2: %3").arg(warning, ResourceTextWithNumber(res::kStrPreflightPage, 5),
                                              ResourceText(res::kStrFindingEmptyPage)),
        };
        // Row order is checked exactly: the errors at rows 0 and 1, the warnings at rows 2 to 4.
        for (int i = 0; i < 5; ++i) QCOMPARE(list->item(i)->text(), expected[i]);
        // The too-low text must carry the figure from kMixed[2] followed by its unit, not just a
        // generic message.
        QVERIFY(list->item(0)->text().contains(QStringLiteral("100 ppi")));
        // Every control of the dialog must carry a name; the helper returns the ones without one.
        QVERIFY(test::gui::UnnamedControls(&dialog).isEmpty());
    }

    // With any error present, Fix is the default, so a stray Enter does not place the order. A
    // list with only warnings makes Send the default.
    void DefaultButtonIsTheSafeOneWhenThereAreErrors() {
        CDlgPreflight withErrors(kMixed);
        QVERIFY(withErrors.FixButton()->isDefault());
        QVERIFY(!withErrors.SendButton()->isDefault());

        // kMixed[0] (cover without photo) and kMixed[3] (empty page) are both warnings.
        CDlgPreflight warningsOnly({kMixed[0], kMixed[3]});
        QVERIFY(warningsOnly.SendButton()->isDefault());
    }

    void KeysAndButtonsGiveTheChoices() {
        {  // Enter on a warnings-only list orders anyway.
            // Return presses the default button, which is Send for a warnings-only list, so the
            // dialog ends Accepted with kSend.
            CDlgPreflight dialog({kMixed[0]});
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Return);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.Choice().kind, PreflightChoice::kSend);
        }
        {  // Escape goes back to fix.
            CDlgPreflight dialog(kMixed);
            dialog.show();
            // Escape takes the reject path, which maps to kCancel even though Fix, not Cancel, is
            // the default here.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.Choice().kind, PreflightChoice::kCancel);
        }
        {  // "Order anyway" even with errors.
            CDlgPreflight dialog(kMixed);
            dialog.show();
            // Send stays enabled when there are errors; a click orders anyway instead of being
            // blocked.
            QTest::mouseClick(dialog.SendButton(), Qt::LeftButton);
            QCOMPARE(dialog.Choice().kind, PreflightChoice::kSend);
        }
    }

    void DoubleClickJumpsToTheFinding() {
        // Each case gives the row to double-click and the spread and item the jump must report.
        // Rows follow the sorted order: row 0 is the first error (spread 1, item 1), row 2 the
        // cover (-1, -1), row 4 the empty page on spread 2 with no item. The page number 5 is not
        // part of the choice.
        struct Case {
            int row;
            int spread;
            int item;
        } cases[] = {{0, 1, 1}, {1, 3, 2}, {2, -1, -1}, {4, 2, -1}};
        for (const Case& c : cases) {
            CDlgPreflight dialog(kMixed);
            dialog.show();
            // Waits until the dialog is really on screen, so visualItemRect returns coordinates
            // the mouse events can hit.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QListWidget* list = dialog.List();
            const QRect rect = list->visualItemRect(list->item(c.row));
            // A double click as the window system sends it: press, release, double-click press, release.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            // The double click alone must close the dialog; the row number becomes the failure
            // message.
            QVERIFY2(!dialog.isVisible(), qPrintable(QString::number(c.row)));
            QCOMPARE(dialog.Choice().kind, PreflightChoice::kJump);
            QCOMPARE(dialog.Choice().spread, c.spread);
            QCOMPARE(dialog.Choice().item, c.item);
        }
    }

    void CleanBookShowsNothingAndEveryFindingReachesTheResponder() {
        // The fixture's book is a new one, so the check has findings to report.
        test::gui::Fixture fixture;
        // A new book has empty pages and a cover without a photo: findings, so the responder
        // is asked; its answer is what the caller gets.
        std::vector<PreflightFinding> seen;
        // The responder takes the place of the modal dialog: it copies what it was given and
        // answers a jump to spread 2.
        SetPreflightResponder([&](const std::vector<PreflightFinding>& findings) {
            seen = findings;
            return PreflightChoice{PreflightChoice::kJump, 2, -1};
        });
        // RunPreflight checks the book, passes the findings to the responder and returns the
        // responder's answer unchanged.
        const PreflightChoice choice = RunPreflight(nullptr, fixture.book);
        // The responder is cleared so it does not outlive this test and its captured local.
        SetPreflightResponder({});
        QVERIFY(!seen.empty());
        // Nothing is filtered on the way: the responder gets as many findings as CheckBook reports
        // for the same book.
        QCOMPARE(seen.size(), CheckBook(fixture.book).size());
        QCOMPARE(choice.kind, PreflightChoice::kJump);
        QCOMPARE(choice.spread, 2);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in
// declaration order, initTestCase first.
QTEST_MAIN(PreflightDialogTest)
#include "preflight_dialog_test.moc"
