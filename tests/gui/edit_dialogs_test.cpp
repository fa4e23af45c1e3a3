// The editing dialogs driven as a user does: rotate with its number edit, options with the
// settings file, the text dialog with real fonts, the trim dialog on a real photo, and the
// colour dialog with its palette.
#include "tests/gui/GuiTestSupport.h"

#include "tests/gui/DialogTestSupport.h"

#include "app/AppSettings.h"
#include "platform/codepage.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DlgChooseColor.h"
#include "ui/DlgOptions.h"
#include "ui/DlgRotate.h"
#include "ui/DlgTrim.h"
#include "ui/NumberEdit.h"
#include "ui/PPMFontDlg.h"
#include "ui/SelectColorCtrl.h"
#include "ui/TrimControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace fl;
using namespace fl::ui;
using fl::test::gui::Fixture;
using fl::test::gui::MessageLog;

namespace {

// Sends the focus-out event straight to the widget, so the edit's leaving handling runs without a
// real focus change or an active window.
void FocusOut(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Clears first so the keys replace the text, and types through keyClicks so the edit's key
// filtering applies, which setText would bypass.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Properties hold code page 932 bytes, so text and face are converted; with no face given, the
// font's face is left as the properties have it.
TextDialogSetup TextSetup(const char* text, const char* face = nullptr) {
    TextDialogSetup setup;
    setup.aliasFile = QString::fromStdString(test::ProgramDir() + "/fonts.conf");
    setup.properties.text = test::gui::Cp932(text);
    if (face) setup.properties.font.SetFaceName(test::gui::Cp932(face));
    return setup;
}

// The colour of a widget's pixel as 0x00BBGGRR.
uint32_t PixelAt(QWidget* w, QPoint p) {
    // grab() renders the widget as it paints at that moment, so the pixel shows the current drag
    // state; the shifts swap Qt's red-first order.
    const QRgb c = w->grab().toImage().pixel(p);
    return uint32_t(qBlue(c)) << 16 | uint32_t(qGreen(c)) << 8 | uint32_t(qRed(c));
}

}  // namespace

class EditDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Every dialog here takes its texts and messages from the program's resources; if loading them
    // fails, Qt Test skips all the tests.
    void initTestCase() { QVERIFY(test::gui::LoadProgramResources()); }

    void RotateChoices_data();
    void RotateChoices();
    void RotateUpDownStaysInRange();
    void NumberEditTyping();
    void OptionsShowTheSettings_data();
    void OptionsShowTheSettings();
    void OptionsOk_data();
    void OptionsOk();
    void TextDialogOpensWithTheItem();
    void TextDialogChecks_data();
    void TextDialogChecks();
    void TextDialogResult();
    void SpineTitleIsOneVerticalLine();
    void TextEditsTakeInputMethodText();
    void TrimSizes_data();
    void TrimSizes();
    void TrimKeepsAnUntouchedCrop();
    void TrimDragMovesAndResizes();
    void TrimCursors_data();
    void TrimCursors();
    void TrimWithoutAPicture();
    void TrimThePhotoOfAnEditor();
    void ColourDialog();
};

// Rows give the option checked, the text typed when it is Other, whether OK is taken and the
// resulting angle.
void EditDialogsTest::RotateChoices_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("angle");
    QTest::newRow("90") << int(CDlgRotate::kId90) << "" << true << 90;
    QTest::newRow("180") << int(CDlgRotate::kId180) << "" << true << 180;
    QTest::newRow("-90") << int(CDlgRotate::kIdOther) << "-90" << true << -90;
    QTest::newRow("359") << int(CDlgRotate::kIdOther) << "359" << true << 359;
    QTest::newRow("empty") << int(CDlgRotate::kIdOther) << "" << false << 0;
    QTest::newRow("lone minus") << int(CDlgRotate::kIdOther) << "-" << false << 0;
    // The edit refuses letters, so "ab" leaves it empty and OK reports the missing angle.
    QTest::newRow("letters are not taken") << int(CDlgRotate::kIdOther) << "ab" << false << 0;
    // The edit holds at most four characters, so "12345" ends as 1234, and OK takes 1234 as the
    // angle.
    QTest::newRow("five characters are four") << int(CDlgRotate::kIdOther) << "12345" << true << 1234;
}

void EditDialogsTest::RotateChoices() {
    QFETCH(int, choice);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(int, angle);
    CDlgRotate dialog;
    dialog.show();
    // A new dialog starts on 90 degrees, with "0" in a disabled edit.
    QCOMPARE(dialog.AngleEdit()->text(), QStringLiteral("0"));
    QVERIFY(dialog.Choice(CDlgRotate::kId90)->isChecked());
    QVERIFY(!dialog.AngleEdit()->isEnabled());
    dialog.Choice(choice)->setChecked(true);
    // The edit is enabled only while Other is checked.
    QCOMPARE(dialog.AngleEdit()->isEnabled(), choice == CDlgRotate::kIdOther);
    if (choice == CDlgRotate::kIdOther) TypeInto(dialog.AngleEdit(), typed);
    // Made just before the key so it records only the messages this press raises.
    MessageLog log;
    // Enter in the edit presses OK, without the edit losing the focus first.
    QTest::keyClick(choice == CDlgRotate::kIdOther ? static_cast<QWidget*>(dialog.AngleEdit())
                                                   : static_cast<QWidget*>(&dialog),
                    Qt::Key_Return);
    // A refused angle shows exactly one message, leaves the dialog open and hands the focus back
    // to the edit.
    if (!accepted) {
        QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrAngleMissing});
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.AngleEdit()));
        return;
    }
    QVERIFY(log.Shown().empty());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Angle(), angle);
}

void EditDialogsTest::RotateUpDownStaysInRange() {
    CDlgRotate dialog;
    dialog.show();
    dialog.Choice(CDlgRotate::kIdOther)->setChecked(true);
    NumberEdit* edit = dialog.AngleEdit();
    edit->setText(QStringLiteral("358"));
    // Three Up presses from 358 stop at 359.
    for (int i = 0; i < 3; ++i) QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("359"));
    // The up-down control is found by its control id, and its down arrow by the child name "Down".
    auto* upDown = FindControl(&dialog, CDlgRotate::kIdUpDown);
    QVERIFY(upDown);
    QToolButton* down = upDown->findChild<QToolButton*>(QStringLiteral("Down"));
    edit->setText(QStringLiteral("-358"));
    // Three clicks from -358 stop at -359, the bottom of the range.
    for (int i = 0; i < 3; ++i) QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(edit->text(), QStringLiteral("-359"));
}

void EditDialogsTest::NumberEditTyping() {
    // Negatives are allowed in this edit; the plain edit below uses the default format.
    NumberEdit edit(nullptr, NumberFormat{.negative = true});
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("-12"));
    QCOMPARE(edit.text(), QStringLiteral("-12"));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1-2"));
    // The minus typed after a digit is refused on its own, so "1-2" becomes "12" instead of the
    // whole text being rejected.
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // A letter puts back the text and the caret.
    edit.setCursorPosition(1);
    // A at caret 1 would give "1a2"; it is refused, and the caret stays at 1.
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(edit.cursorPosition(), 1);
    // Typing over a selection that is refused keeps the selection.
    edit.setSelection(0, 2);
    // X would replace "12"; it is refused, and both the text and the selection come back.
    QTest::keyClick(&edit, Qt::Key_X);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(edit.selectedText(), QStringLiteral("12"));
    // Leaving the edit writes the number plainly.
    edit.setText(QStringLiteral("007"));
    // The same normalising as NormaliseNumberText: "007" becomes "7" and "-0" becomes "0".
    FocusOut(&edit);
    QCOMPARE(edit.text(), QStringLiteral("7"));
    edit.setText(QStringLiteral("-0"));
    FocusOut(&edit);
    QCOMPARE(edit.text(), QStringLiteral("0"));
    // Without negatives a minus is refused at once.
    NumberEdit plain;
    // This edit is never shown, yet keyClicks reach it; the minus is dropped and the 5 goes in.
    QTest::keyClicks(&plain, QStringLiteral("-5"));
    QCOMPARE(plain.text(), QStringLiteral("5"));
}

// Rows give the stored grid type, interval, animation count and port text, and what the dialog
// must show for each.
void EditDialogsTest::OptionsShowTheSettings_data() {
    QTest::addColumn<int>("gridType");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("aniCount");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("shownInterval");
    QTest::addColumn<int>("shownCount");
    QTest::addColumn<QString>("shownPort");
    QTest::newRow("in range") << 1 << 250 << 30 << "8080" << 250 << 30 << "8080";
    // Out-of-range values show as GridIntervalShown and AnimationCountShown give them; an empty
    // port, "abc" and "99999" all show as "80".
    QTest::newRow("interval 0, ANICOUNT 150") << 2 << 0 << 150 << "" << 1 << 100 << "80";
    // With grid type 0 the grid box starts unchecked, yet the interval still shows as 1.
    QTest::newRow("interval 401, ANICOUNT 0") << 0 << 401 << 0 << "abc" << 1 << 1 << "80";
    QTest::newRow("interval -1, port too large") << 3 << -1 << 100 << "99999" << 1 << 100 << "80";
}

void EditDialogsTest::OptionsShowTheSettings() {
    QFETCH(int, gridType);
    QFETCH(int, interval);
    QFETCH(int, aniCount);
    QFETCH(QString, port);
    QFETCH(int, shownInterval);
    QFETCH(int, shownCount);
    QFETCH(QString, shownPort);
    // Fixture gives this test fresh settings; every key the dialog reads is written before the
    // dialog is built.
    Fixture f;
    f.settings.WriteInt(kSetGridType, gridType);
    f.settings.WriteInt(kSetGridInterval, interval);
    f.settings.WriteInt(kSetAnimationCount, aniCount);
    f.settings.WriteInt(kSetUseProxy, 1);
    f.settings.WriteString(kSetProxyAddress, "  proxy.example ");
    f.settings.WriteString(kSetProxyPort, port.toStdString());
    // Not shown: building the dialog alone fills its controls.
    CDlgOptions dialog(f.settings);
    QCOMPARE(dialog.GridBox()->isChecked(), gridType != 0);
    QCOMPARE(dialog.GridSlider()->value(), shownInterval);
    QCOMPARE(dialog.GridEdit()->text(), QString::number(shownInterval));
    QCOMPARE(dialog.AnimationBar()->value(), shownCount);
    QCOMPARE(dialog.AnimationValue()->text(), QString::number(shownCount));
    QVERIFY(dialog.UseProxyBox()->isChecked());
    // The stored address keeps its blanks; the dialog shows it trimmed.
    QCOMPARE(dialog.ProxyAddress()->text(), QStringLiteral("proxy.example"));
    QCOMPARE(dialog.ProxyPort()->text(), shownPort);
    // The scroll bar goes from 1 to 100 by pages of 10; slider and edit follow each other.
    QCOMPARE(dialog.AnimationBar()->minimum(), 1);
    QCOMPARE(dialog.AnimationBar()->maximum(), 100);
    QCOMPARE(dialog.AnimationBar()->pageStep(), 10);
    // Moving the slider rewrites the edit, and typing in the edit moves the slider.
    dialog.GridSlider()->setValue(120);
    QCOMPARE(dialog.GridEdit()->text(), QStringLiteral("120"));
    TypeInto(dialog.GridEdit(), QStringLiteral("33"));
    QCOMPARE(dialog.GridSlider()->value(), 33);
}

// Rows set the interval text, the proxy switch, the address and the port, with the expected
// message and the id of the control that must hold the focus when OK is refused.
void EditDialogsTest::OptionsOk_data() {
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<uint>("message");
    QTest::addColumn<int>("focus");  // 0: the dialog ended with OK
    // With the proxy off, the empty address and port are not checked.
    QTest::newRow("proxy off") << "40" << false << "" << "" << 0u << 0;
    QTest::newRow("proxy on") << "40" << true << " proxy.example " << "8080" << 0u << 0;
    // An empty interval is refused with no message at all: the dialog just stays open with the
    // focus on the grid edit.
    QTest::newRow("interval empty") << "" << true << "proxy.example" << "8080" << 0u << int(CDlgOptions::kIdGridEdit);
    QTest::newRow("address empty") << "40" << true << "  " << "8080" << uint(res::kStrProxyAddressEmpty)
                                   << int(CDlgOptions::kIdProxyAddress);
    QTest::newRow("port empty") << "40" << true << "p" << "" << uint(res::kStrProxyPortEmpty)
                                << int(CDlgOptions::kIdProxyPort);
    // 70000 passes the address check and gets the too-large port message.
    QTest::newRow("port too large") << "40" << true << "p" << "70000" << uint(res::kStrProxyPortTooLarge)
                                    << int(CDlgOptions::kIdProxyPort);
}

void EditDialogsTest::OptionsOk() {
    QFETCH(QString, interval);
    QFETCH(bool, proxy);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(uint, message);
    QFETCH(int, focus);
    Fixture f;
    CDlgOptions dialog(f.settings);
    dialog.show();
    // Every row checks the grid box, so the interval edit is in use.
    dialog.GridBox()->setChecked(true);
    TypeInto(dialog.GridEdit(), interval);
    dialog.AnimationBar()->setValue(25);
    dialog.UseProxyBox()->setChecked(proxy);
    // The address is enabled only while the proxy box is checked.
    QCOMPARE(dialog.ProxyAddress()->isEnabled(), proxy);
    dialog.ProxyAddress()->setText(address);
    TypeInto(dialog.ProxyPort(), port);
    MessageLog log;
    // OK is clicked with the mouse; the message log and the settings below show what it did.
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, kIdOk)), Qt::LeftButton);
    QCOMPARE(log.Shown(), message ? std::vector<uint32_t>{message} : std::vector<uint32_t>{});
    if (focus) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), FindControl(&dialog, focus));
        // -7 is never written for any key, so getting it back means the key is absent: a refused
        // OK writes nothing.
        if (interval.isEmpty()) QCOMPARE(f.settings.GetInt(kSetGridType, -7), -7);  // nothing written
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A successful OK writes grid type 1 for the checked box, the interval and count as set, and
    // the proxy flag as 1 or 0.
    QCOMPARE(f.settings.GetInt(kSetGridType, -7), 1);
    QCOMPARE(f.settings.GetInt(kSetGridInterval, -7), 40);
    QCOMPARE(f.settings.GetInt(kSetAnimationCount, -7), 25);
    QCOMPARE(f.settings.GetInt(kSetUseProxy, -7), proxy ? 1 : 0);
    if (proxy) {
        // The address is saved trimmed, the port exactly as typed.
        QCOMPARE(f.settings.GetString(kSetProxyAddress, "-"), std::string("proxy.example"));
        QCOMPARE(f.settings.GetString(kSetProxyPort, "-"), port.toStdString());
    }
}

void EditDialogsTest::TextDialogOpensWithTheItem() {
    // Text given with "\r\n" line breaks is shown with "\n".
    TextDialogSetup setup = TextSetup("一行目\r\n二行目");
    setup.properties.size = 24;
    setup.properties.colour = 0x0000FF;
    setup.properties.alignment = 2;
    CPPMFontDlg dialog(setup);
    // The item's face is an alias of the program's; it is offered and chosen.
    QCOMPARE(dialog.FaceBox()->currentText(), QStringLiteral("ＭＳ ゴシック"));
    // Faces() follows the face box's order, so the current index finds the entry, which maps the
    // alias to IPAGothic.
    QCOMPARE(dialog.Faces()[size_t(dialog.FaceBox()->currentIndex())].family, QStringLiteral("IPAGothic"));
    // Japanese faces come first; every face is scalable.
    const std::vector<FaceEntry>& faces = dialog.Faces();
    const auto firstOther = std::find_if(faces.begin(), faces.end(), [](const FaceEntry& e) { return !e.japanese; });
    // At least one Japanese face must be installed, and no Japanese face may follow the first
    // other one.
    QVERIFY(firstOther != faces.begin());
    QVERIFY(std::none_of(firstOther, faces.end(), [](const FaceEntry& e) { return e.japanese; }));
    // QFontDatabase::isScalable must hold for every listed family, so no bitmap family is offered.
    for (const FaceEntry& e : faces) QVERIFY2(QFontDatabase::isScalable(e.family), qPrintable(e.family));
    QCOMPARE(dialog.Text(), QStringLiteral("一行目\n二行目"));
    QCOMPARE(dialog.SizeBox()->currentText(), QStringLiteral("24"));
    // The colour list keeps colours as item data, and the item's colour is the current one.
    QCOMPARE(dialog.ColourBox()->currentData().toUInt(), 0x0000FFu);
    QCOMPARE(dialog.AlignmentBox()->currentIndex(), 2);
    QCOMPARE(dialog.AlignmentBox()->itemText(1), QStringLiteral("中寄せ"));
    QVERIFY(dialog.HorizontalButton()->isChecked());
    // The multi-line edit has control id 2059 and an accessible name by which it can be found.
    QCOMPARE(ControlIdOf(dialog.TextEdit()), 2059);
    QCOMPARE(dialog.TextEdit()->accessibleName(), QStringLiteral("MultiLineEditCtrl"));
    // The hint is blue.
    auto* hint = qobject_cast<QLabel*>(FindControl(&dialog, CPPMFontDlg::kIdHint));
    // The colour comes from a style sheet, so it is looked for in the sheet's text, not in painted
    // pixels.
    QVERIFY(hint && hint->styleSheet().contains(QStringLiteral("#0000ff")));

    // A vertical face opens in vertical writing, aligned to the start and the list locked.
    CPPMFontDlg vertical(TextSetup("縦", "@ＭＳ 明朝"));
    // The "@" prefix chooses vertical writing and is stripped from the name shown in the face box.
    QVERIFY(vertical.VerticalButton()->isChecked());
    QCOMPARE(vertical.FaceBox()->currentText(), QStringLiteral("ＭＳ 明朝"));
    QVERIFY(!vertical.AlignmentBox()->isEnabled());
    // Vertical writing forces alignment 0 and disables the list; switching back to horizontal
    // enables it again.
    QCOMPARE(vertical.AlignmentBox()->currentIndex(), 0);
    vertical.HorizontalButton()->setChecked(true);
    QVERIFY(vertical.AlignmentBox()->isEnabled());

    // A colour of the item's own that the list lacks keeps its place at the end.
    TextDialogSetup own = TextSetup("x");
    own.properties.colour = 0x123456;
    CPPMFontDlg ownColour(own);
    // The item's colour is not one of the list's own, so the list holds 17 entries with that
    // colour current.
    QCOMPARE(ownColour.ColourBox()->count(), 17);
    QCOMPARE(ownColour.ColourBox()->currentData().toUInt(), 0x123456u);
}

// Rows give the text, the size text, the limit for both parts of setup.limit, the expected message
// and the id of the control that keeps the focus.
void EditDialogsTest::TextDialogChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("limit");
    QTest::addColumn<uint>("message");
    QTest::addColumn<int>("focus");  // 0: the dialog ended with OK
    const int edit = CPPMFontDlg::kIdMultiLine, size = CPPMFontDlg::kIdSize;
    // 512 bytes is the most the text may take; 256 full-width characters fit because each is 2
    // bytes in code page 932, 512 in all.
    QTest::newRow("512 bytes") << QString(512, QLatin1Char('a')) << "9" << 100000 << 0u << 0;
    QTest::newRow("256 full-width characters") << QString(256, QChar(0x3042)) << "9" << 100000 << 0u << 0;
    QTest::newRow("513 bytes") << QString(513, QLatin1Char('a')) << "9" << 100000 << uint(res::kStrTextTooLong) << edit;
    // Sizes run from 9 to 400: 8, 401 and an empty size get the range message, with the focus on
    // the size box.
    QTest::newRow("size 8") << "x" << "8" << 1500 << uint(res::kStrTextSizeRange) << size;
    QTest::newRow("size 401") << "x" << "401" << 1500 << uint(res::kStrTextSizeRange) << size;
    QTest::newRow("no size") << "x" << "" << 1500 << uint(res::kStrTextSizeRange) << size;
    // A size in range can still be refused against the limit: 400 with a limit of 200 gets its own
    // message.
    QTest::newRow("a space too large") << "x" << "400" << 200 << uint(res::kStrTextSizeTooLarge) << size;
    // Twelve full-width characters at size 12 overrun a limit of 200, and the text edit gets the
    // focus.
    QTest::newRow("the text too large") << QString(12, QChar(0x3042)) << "12" << 200 << uint(res::kStrTextDoesNotFit)
                                        << edit;
    // A character with no code page 932 form is refused, with the focus on the text edit.
    QTest::newRow("outside the code page") << QStringLiteral("晴れ\U0001F600") << "12" << 1500
                                           << uint(res::kStrTextUnusableCharacters) << edit;
    // Empty text is accepted.
    QTest::newRow("empty text") << "" << "12" << 1500 << 0u << 0;
}

void EditDialogsTest::TextDialogChecks() {
    QFETCH(QString, text);
    QFETCH(QString, size);
    QFETCH(int, limit);
    QFETCH(uint, message);
    QFETCH(int, focus);
    TextDialogSetup setup = TextSetup("");
    // Both parts of the limit get the same value.
    setup.limit = {limit, limit};
    CPPMFontDlg dialog(setup);
    dialog.show();
    // SetText and the size box's line edit take text directly, so no key filtering is involved;
    // only OK's checks decide.
    dialog.SetText(text);
    dialog.SizeBox()->lineEdit()->setText(size);
    MessageLog log;
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, kIdOk)), Qt::LeftButton);
    QCOMPARE(log.Shown(), message ? std::vector<uint32_t>{message} : std::vector<uint32_t>{});
    if (!focus) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The saved text is the lossy code page 932 form of the text set.
        QCOMPARE(dialog.Properties().text, platform::Utf8ToCp932Lossy(text.toStdString()));
        return;
    }
    QVERIFY(dialog.isVisible());
    // The size box is a combo box whose inner line edit may hold the focus, so focus on a child of
    // the control also counts.
    QCOMPARE(dialog.focusWidget() == FindControl(&dialog, focus) ||
                 dialog.focusWidget()->parentWidget() == FindControl(&dialog, focus),
             true);
}

void EditDialogsTest::TextDialogResult() {
    CPPMFontDlg dialog(TextSetup(""));
    dialog.show();
    dialog.SetText(QStringLiteral("ab\nc"));
    dialog.FaceBox()->setCurrentIndex(dialog.FaceBox()->findText(QStringLiteral("ＭＳ 明朝")));
    // Style index 3 and colour index 9 below come out as weight 700 with italic set and colour
    // 0x0000FF.
    dialog.StyleBox()->setCurrentIndex(3);
    dialog.SizeBox()->lineEdit()->setText(QStringLiteral("24"));
    dialog.UnderlineBox()->setChecked(true);
    dialog.StrikeOutBox()->setChecked(true);
    dialog.ColourBox()->setCurrentIndex(9);
    dialog.AlignmentBox()->setCurrentIndex(1);
    MessageLog log;
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, kIdOk)), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const TextProperties& p = dialog.Properties();
    // Line breaks are written back as "\r\n" in the saved text.
    QCOMPARE(p.text, std::string("ab\r\nc"));
    QCOMPARE(p.font.FaceName(), test::gui::Cp932("ＭＳ 明朝"));
    QCOMPARE(p.font.weight, 700);
    QCOMPARE(p.font.italic, uint8_t(1));
    QCOMPARE(p.font.underline, uint8_t(1));
    QCOMPARE(p.font.strikeOut, uint8_t(1));
    // The chosen face is saved with character set 128.
    QCOMPARE(p.font.charSet, uint8_t(128));
    QCOMPARE(p.colour, 0x0000FFu);
    QCOMPARE(p.size, 24);
    QCOMPARE(p.alignment, 1);

    // Vertical writing: the face carries "@" and the alignment is 0.
    CPPMFontDlg vertical(TextSetup("縦書き"));
    vertical.show();
    // Alignment 2 chosen before switching to vertical still comes out as 0.
    vertical.AlignmentBox()->setCurrentIndex(2);
    vertical.VerticalButton()->setChecked(true);
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&vertical, kIdOk)), Qt::LeftButton);
    QCOMPARE(vertical.result(), int(QDialog::Accepted));
    // With no face given the dialog starts on "ＭＳ ゴシック", and vertical writing saves it as "@ＭＳ
    // ゴシック".
    QCOMPARE(vertical.Properties().font.FaceName(), "@" + test::gui::Cp932("ＭＳ ゴシック"));
    QCOMPARE(vertical.Properties().alignment, 0);
}

void EditDialogsTest::SpineTitleIsOneVerticalLine() {
    TextDialogSetup setup = TextSetup("背の題\r\n二行目");
    // A spine title uses a one-line edit, control id 2058, in place of the multi-line one.
    setup.spineTitle = true;
    CPPMFontDlg dialog(setup);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), ResourceText(res::kStrCaptionSpineTitle));
    auto* edit = qobject_cast<QLineEdit*>(dialog.TextEdit());
    QVERIFY(edit);
    QCOMPARE(ControlIdOf(edit), 2058);
    QCOMPARE(edit->accessibleName(), QStringLiteral("SingleLineEditCtrl"));
    // Only the first line of the item's text goes into the one-line edit.
    QCOMPARE(edit->text(), QStringLiteral("背の題"));
    // Vertical writing is forced and locked, and the alignment list is disabled.
    QVERIFY(dialog.VerticalButton()->isChecked() && !dialog.VerticalButton()->isEnabled());
    QVERIFY(!dialog.AlignmentBox()->isEnabled());
    // Enter in the one-line edit presses OK.
    MessageLog log;
    // Return in the one-line edit accepts the dialog, so only the first line is saved.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Properties().text, test::gui::Cp932("背の題"));
    // The saved face starts with "@", as vertical writing requires.
    QCOMPARE(dialog.Properties().font.FaceName().substr(0, 1), std::string("@"));
}

void EditDialogsTest::TextEditsTakeInputMethodText() {
    // Runs once with the multi-line edit and once with the spine title's one-line edit.
    for (bool spine : {false, true}) {
        TextDialogSetup setup = TextSetup("");
        setup.spineTitle = spine;
        CPPMFontDlg dialog(setup);
        dialog.show();
        QWidget* edit = dialog.TextEdit();
        // Both the widget attribute and the edit's answer to the query must allow input methods,
        // or composed text never reaches it.
        QVERIFY(edit->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(edit->inputMethodQuery(Qt::ImEnabled).toBool());
        // Composition first, then the committed text, as an input method sends them.
        QInputMethodEvent preedit(QStringLiteral("にほんご"), {});
        // The preedit text is composition only and must not end up in Text().
        QApplication::sendEvent(edit, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("日本語"));
        // Only the commit string is inserted, so Text() holds "日本語" and no trace of the preedit.
        QApplication::sendEvent(edit, &commit);
        QCOMPARE(dialog.Text(), QStringLiteral("日本語"));
    }
}

// Rows give a picture size and the view size the dialog must use for it.
void EditDialogsTest::TrimSizes_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("view");
    QTest::newRow("landscape") << 600 << 400 << QSize(520, 390);
    QTest::newRow("square") << 300 << 300 << QSize(520, 390);
    QTest::newRow("portrait") << 400 << 600 << QSize(390, 520);
}

void EditDialogsTest::TrimSizes() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, view);
    CDib image;
    QVERIFY(image.Create(w, -h, 24));
    // Crop and visible rectangle both cover the whole picture, with a minimum of 100 by 100.
    CDlgTrim dialog(image, TrimSource{{0, 0, w, h}, {0, 0, w, h}, {100, 100}});
    QVERIFY(dialog.Ready());
    QCOMPARE(ControlIdOf(dialog.View()), 2048);
    // The view sits 29 pixels down, and the dialog is exactly the view plus that strip.
    QCOMPARE(dialog.View()->geometry(), QRect(QPoint(0, 29), view));
    QCOMPARE(dialog.size(), view + QSize(0, 29));
    // The picture fills the view less 8 pixels on the tighter side, centred.
    const Rect shown = dialog.View()->Shown();
    // For 600 by 400 the scale is 504 / 600 = 0.84 against 374 / 400 = 0.935, so the width is
    // tighter: 504 by 336 at left 8 and top (390 - 336) / 2 = 27.
    QVERIFY(shown.left >= 8 && shown.top >= 8);
    QVERIFY(shown.left == 8 || shown.top == 8);
    // right is an edge, so left + right equal to the view width means the margins on both sides
    // are equal.
    QCOMPARE(shown.left + shown.right, view.width());
}

void EditDialogsTest::TrimKeepsAnUntouchedCrop() {
    CDib image;
    // 3000 by 2000 shown in 520 by 390 is 504 view pixels wide, one view pixel being about six
    // picture pixels.
    QVERIFY(image.Create(3000, -2000, 24));
    const Rect crops[] = {{0, 0, 3000, 2000}, {300, 200, 2700, 1800}, {1, 1, 2999, 1999}, {1234, 567, 2001, 1500}};
    for (const Rect& crop : crops) {
        // Each crop is paired with a visible rectangle a quarter its size; Return accepts without
        // any drag.
        CDlgTrim dialog(image, TrimSource{crop, {0, 0, crop.Width() / 4, crop.Height() / 4}, {100, 100}});
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const Rect got = dialog.Crop();
        // One view pixel is 3000 / 504 picture pixels.
        const int slack = 3000 / 504 + 1;
        // 3000 / 504 + 1 = 6 picture pixels of error are allowed for the round trip through view
        // pixels.
        QVERIFY2(std::abs(got.left - crop.left) <= slack && std::abs(got.top - crop.top) <= slack &&
                     std::abs(got.right - crop.right) <= slack && std::abs(got.bottom - crop.bottom) <= slack,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.left).arg(got.top).arg(got.right).arg(got.bottom)));
        // The whole picture must come back exactly.
        if (crop == Rect{0, 0, 3000, 2000}) QCOMPARE(got, crop);
    }
}

void EditDialogsTest::TrimDragMovesAndResizes() {
    CDib image;
    QVERIFY(image.Create(1008, -672, 24));  // shown at exactly half size: 504 x 336
    // The photo stands 504 units wide on the page for the crop below: 100 units are 50 view
    // pixels.
    const Rect crop{200, 200, 600, 600};
    // The crop maps to the box by halving and adding the picture's offset: (200, 200) becomes (8 +
    // 100, 27 + 100) = (108, 127).
    CDlgTrim dialog(image, TrimSource{crop, {0, 0, 200, 200}, {100, 100}});
    dialog.show();
    TrimControl* view = dialog.View();
    const Rect shown = view->Shown();
    QCOMPARE(shown, (Rect{8, 27, 512, 363}));
    // The minimum is 100 by 100 view pixels, where the corner drag below stops.
    QCOMPARE(view->Minimum(), (Size{100, 100}));
    const Rect box = view->Box();
    QCOMPARE(box, (Rect{108, 127, 308, 327}));

    // Move by (40, 300): kept inside the picture.
    const QPoint inside(200, 200);
    // The press is inside the box, so dragging moves it.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, inside);
    test::gui::MoveMouse(view, inside + QPoint(40, 300), Qt::LeftButton);
    QVERIFY(view->Dragging());
    // The move would take the bottom to 327 + 300 = 627; it stops at the picture's 363, so the top
    // becomes 163, while x moves the full 40.
    QCOMPARE(view->Box(), (Rect{148, 163, 348, 363}));
    // While dragging, the box as it was is a grey frame and the box itself red.
    QCOMPARE(PixelAt(view, QPoint(108, 127)), TrimControl::kStartFrameColour);
    QCOMPARE(PixelAt(view, QPoint(148, 163)), TrimControl::kBoxColour);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, inside + QPoint(40, 300));
    QVERIFY(!view->Dragging());
    // Back in picture pixels: (148 - 8) × 2 = 280, (163 - 27) × 2 = 272, (348 - 8) × 2 = 680 and
    // (363 - 27) × 2 = 672.
    QCOMPARE(view->Crop(), (Rect{280, 272, 680, 672}));

    // The bottom-right corner dragged far out stops at the picture; dragged far in, at the
    // minimum.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(346, 361));
    // The press at (346, 361) lies in the grip zone of the box's bottom-right corner at (348,
    // 363), so this move resizes.
    test::gui::MoveMouse(view, QPoint(900, 900), Qt::LeftButton);
    // The right edge stops at the picture's 512, and the bottom stays at 363.
    QCOMPARE(view->Box(), (Rect{148, 163, 512, 363}));
    test::gui::MoveMouse(view, QPoint(0, 0), Qt::LeftButton);
    // Pulled far in, the corner stops 100 view pixels from the fixed top-left, at (248, 263).
    QCOMPARE(view->Box(), (Rect{148, 163, 248, 263}));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    QTest::mouseClick(qobject_cast<QWidget*>(FindControl(&dialog, kIdOk)), Qt::LeftButton);
    // OK gives (248 - 8) × 2 = 480 for the right and (263 - 27) × 2 = 472 for the bottom.
    QCOMPARE(dialog.Crop(), (Rect{280, 272, 480, 472}));
}

void EditDialogsTest::TrimCursors_data() {
    // Rows give a point in the view and the cursor shape it must show.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");
    // The box is (108, 127)-(308, 327).
    QTest::newRow("left edge") << QPoint(109, 200) << int(Qt::SizeHorCursor);
    QTest::newRow("right edge") << QPoint(306, 200) << int(Qt::SizeHorCursor);
    QTest::newRow("top edge") << QPoint(200, 128) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom edge") << QPoint(200, 325) << int(Qt::SizeVerCursor);
    QTest::newRow("top left") << QPoint(108, 127) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << QPoint(307, 326) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << QPoint(307, 127) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << QPoint(108, 326) << int(Qt::SizeBDiagCursor);
    // Inside the box the cursor is the move one; outside it is the plain arrow.
    QTest::newRow("inside") << QPoint(200, 200) << int(Qt::SizeAllCursor);
    QTest::newRow("outside") << QPoint(50, 50) << int(Qt::ArrowCursor);
}

void EditDialogsTest::TrimCursors() {
    QFETCH(QPoint, at);
    QFETCH(int, shape);
    CDib image;
    QVERIFY(image.Create(1008, -672, 24));
    CDlgTrim dialog(image, TrimSource{{200, 200, 600, 600}, {0, 0, 200, 200}, {100, 100}});
    dialog.show();
    // Moving with no button only hovers, so the cursor changes without a drag.
    test::gui::MoveMouse(dialog.View(), at, Qt::NoButton);
    QCOMPARE(int(dialog.View()->cursor().shape()), shape);
}

void EditDialogsTest::TrimWithoutAPicture() {
    CDib none;
    // An empty CDib and an empty source make a dialog that is not ready.
    CDlgTrim dialog(none, TrimSource{});
    QVERIFY(!dialog.Ready());
    MessageLog log;
    // exec returns Rejected without waiting for input, after the out-of-memory message.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrOutOfMemory});
}

void EditDialogsTest::TrimThePhotoOfAnEditor() {
    Fixture f;
    test::TempDir photos;
    const std::string file = photos / "wide.jpg";
    // A 900 by 600 photo file is written for the cover to take.
    QVERIFY(test::gui::WritePhoto(file, 900, 600, 1));
    CCoverPart& cover = f.book.Cover();
    MessageLog log;
    // Nothing selected: there is no picture to take.
    QCOMPARE(CDlgTrim(cover).exec(), int(QDialog::Rejected));
    // The message is the same as for an empty picture.
    QCOMPARE(log.Shown(), std::vector<uint32_t>{res::kStrOutOfMemory});

    // AddPhotos returns the number added; selecting all gives the dialog the new photo.
    QCOMPARE(cover.AddPhotos({file}), 1);
    cover.SelectAll();
    CDlgTrim dialog(cover);
    QVERIFY(dialog.Ready());
    QCOMPARE(dialog.View()->size(), QSize(520, 390));
    // Before any drag the crop is the whole photo.
    QCOMPARE(dialog.View()->Crop(), (Rect{0, 0, 900, 600}));
    dialog.show();
    // Shrink from the left edge by 100 view pixels and accept.
    const Rect box = dialog.View()->Box();
    // The press is one pixel inside the left edge, in the resize zone rather than the move area.
    QTest::mousePress(dialog.View(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left + 1, 200));
    test::gui::MoveMouse(dialog.View(), QPoint(box.left + 101, 200), Qt::LeftButton);
    QTest::mouseRelease(dialog.View(), Qt::LeftButton, Qt::NoModifier, QPoint(box.left + 101, 200));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const Rect crop = dialog.Crop();
    // At 504 / 900 = 0.56 view pixels per picture pixel, 100 view pixels are about 178 picture
    // pixels, hence the range from 150 to 200.
    QVERIFY(crop.left > 150 && crop.left < 200);
    QCOMPARE(crop.right, 900);
    // SetTrim returns 0 for this crop, and the change can be undone.
    QCOMPARE(cover.SetTrim(crop), 0);
    QVERIFY(f.book.CanUndo());
}

void EditDialogsTest::ColourDialog() {
    // A colour the palette lacks: the dialog starts on the first cell.
    CDlgChooseColor unknown(0x123456);
    // That first cell holds kPaletteColours[0], which GetColor returns.
    QCOMPARE(unknown.GetColor(), 0xFEF4DDu);
    CDlgChooseColor dialog(0x3A91C4);
    dialog.show();
    CSelectColorCtrl* palette = dialog.Palette();
    QCOMPARE(ControlIdOf(palette), 2076);
    // 291 by 161 is the far corner of the cell grid: cell 79's right and bottom edges.
    QCOMPARE(palette->size(), QSize(291, 161));
    // The starting colour selects cell 56, the index PaletteIndexOf gives it, and the palette
    // takes the focus.
    QCOMPARE(palette->SelectedIndex(), 56);
    QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(palette));
    // SetColor refuses a colour no cell holds and keeps the selection.
    QVERIFY(!palette->SetColor(0x010203));
    QCOMPARE(palette->SelectedIndex(), 56);
    // Arrows move only the focus frame; Space chooses.
    QTest::keyClick(palette, Qt::Key_Right);
    // Right from 56 goes to 57 and Down then to 67; the chosen colour is still the starting one.
    QTest::keyClick(palette, Qt::Key_Down);
    QCOMPARE(palette->FocusIndex(), 67);
    QCOMPARE(dialog.GetColor(), 0x3A91C4u);
    QTest::keyClick(palette, Qt::Key_Down);
    QTest::keyClick(palette, Qt::Key_Down);
    // Two more Downs reach 77 on row 7, the last row.
    QCOMPARE(palette->FocusIndex(), 77);
    QTest::keyClick(palette, Qt::Key_Space);
    // Space chooses the focused cell 77.
    QCOMPARE(dialog.GetColor(), 0x7C7C7Cu);
    // A click chooses its cell; a click between cells changes nothing.
    const Rect c = palette->Cells()[12];
    // The offset (15, 10) lies well inside cell 12's inner area, so the click selects it and moves
    // the focus there.
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, QPoint(c.left + 15, c.top + 10));
    QCOMPARE(palette->SelectedIndex(), 12);
    QCOMPARE(palette->FocusIndex(), 12);
    // One pixel in from the cell's left edge falls in the 3-pixel margin, so the selection stays.
    QTest::mouseClick(palette, Qt::LeftButton, Qt::NoModifier, QPoint(c.left + 1, c.top + 10));
    QCOMPARE(palette->SelectedIndex(), 12);
    // Enter ends the dialog with OK.
    QTest::keyClick(palette, Qt::Key_Return);
    // Return accepts, and the chosen colour is cell 12's.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.GetColor(), kPaletteColours[12]);
}

QTEST_MAIN(EditDialogsTest)
#include "edit_dialogs_test.moc"
