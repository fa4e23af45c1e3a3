// The text dialog.
#include "ui/PPMFontDlg.h"

#include "app/AppFolders.h"
#include "editor/EditorGeometry.h"
#include "editor/text/TextDrawing.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace fl::ui {

// Offered in this order in the colour list, each with the resource string kStrFirstTextColour + i
// as its name; the value itself is the item data that findData compares with the item's colour.
const uint32_t kTextColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                                   0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

namespace {

// The preset entries of the size list; any other size up to kSizeCharacters digits can be typed.
constexpr int kSizes[] = {9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 144, 200, 300, 400};
constexpr int kSizeCharacters = 3;
// Weight is written only as kBold or kRegular, but read as bold from kBoldFrom up, so an item of
// weight 600 shows as bold and is saved as 700.
constexpr int kBold = 700;
constexpr int kRegular = 400;
constexpr int kBoldFrom = 600;
// Written into the font's charSet by the face's japanese mark; on entry, a face not offered is
// marked japanese when its charSet is kShiftJisCharSet.
constexpr uint8_t kShiftJisCharSet = 128;
constexpr uint8_t kAnsiCharSet = 0;
// The sample shows the text at its size up to this many points.
constexpr int kSampleMaxPoints = 36;
// The hint above the text is blue.
constexpr uint32_t kHintColour = 0xFF0000;

// The item's text and face name are held as code page 932 bytes; characters without a mapping are
// lost here.
QString FromCp932(const std::string& s) { return QString::fromStdString(platform::Cp932ToUtf8Lossy(s)); }

// A 14 x 14 square of the colour, after ColourRefToRgb turns the stored value into Qt's order.
QIcon Swatch(uint32_t colour) {
    QPixmap pixmap(14, 14);
    pixmap.fill(QColor::fromRgb(ColourRefToRgb(colour)));
    return QIcon(pixmap);
}

// "fonts.conf" is appended to the program folder string directly, with nothing between them.
QString AliasFileOf(const TextDialogSetup& setup) {
    if (!setup.aliasFile.isEmpty()) return setup.aliasFile;
    std::string program;
    CAppFolders::Instance().ProgramFolder(program);
    return QString::fromStdString(program + "fonts.conf");
}

}  // namespace

CPPMFontDlg::CPPMFontDlg(const TextDialogSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
    setWindowTitle(ResourceText(setup_.spineTitle ? res::kStrCaptionSpineTitle : res::kStrCaptionText));
    SetControlIdOf(this, 1007);
    setStyleSheet(DialogStyleSheet());
    const TextProperties& initial = setup_.properties;

    // Face: the item's own face stays choosable even when no font of that name is offered.
    faces_ = BuildFaceList(InstalledFamilies(), ReadFaceAliases(AliasFileOf(setup_)));
    QString faceName = FromCp932(initial.font.FaceName());
    // A leading "@" marks a vertical face and is removed for the list: "@Face" starts vertical and
    // selects "Face". A spine title always starts vertical.
    const bool startVertical = setup_.spineTitle || faceName.startsWith(QLatin1Char('@'));
    if (faceName.startsWith(QLatin1Char('@'))) faceName.remove(0, 1);
    // The unlisted face goes first, with its name as both shown name and family.
    if (!faceName.isEmpty() && std::none_of(faces_.begin(), faces_.end(), [&](const FaceEntry& e) { return e.name == faceName; }))
        faces_.insert(faces_.begin(), FaceEntry{faceName, faceName, initial.font.charSet == kShiftJisCharSet});
    face_ = new QComboBox(this);
    SetControlIdOf(face_, kIdFace);
    NameControl(face_, "Face", res::kStrTextFace);
    for (const FaceEntry& e : faces_) face_->addItem(e.name);
    // findText gives -1 for an empty or absent name, which the max turns into the first entry.
    face_->setCurrentIndex(std::max(0, face_->findText(faceName)));

    style_ = new QComboBox(this);
    SetControlIdOf(style_, kIdStyle);
    NameControl(style_, "Style", res::kStrTextStyle);
    // The style index adds 1 for bold and 2 for italic, so a weight-700 italic font selects index
    // 3; UpdateSample and accept read it the same way.
    for (uint32_t i = 0; i < 4; ++i) style_->addItem(ResourceText(res::kStrStyleRegular + i));
    style_->setCurrentIndex((initial.font.weight >= kBoldFrom ? 1 : 0) + (initial.font.italic ? 2 : 0));

    size_ = new QComboBox(this);
    SetControlIdOf(size_, kIdSize);
    NameControl(size_, "Size", res::kStrTextSize);
    size_->setEditable(true);
    size_->setInsertPolicy(QComboBox::NoInsert);
    // A default NumberFormat takes digits only, no sign or point; with three characters at most,
    // 999 is the largest that can be typed, and accept checks the real range.
    sizeEdit_ = new NumberEdit(size_);
    sizeEdit_->setMaxLength(kSizeCharacters);
    size_->setLineEdit(sizeEdit_);
    NameControl(sizeEdit_, "SizeEdit", res::kStrTextSize);
    for (int points : kSizes) size_->addItem(QString::number(points));
    // Set after the items are added, since filling an editable list puts its first item in the
    // edit.
    sizeEdit_->setText(QString::number(initial.size));

    strikeOut_ = new QCheckBox(ResourceText(res::kStrTextStrikeOut), this);
    SetControlIdOf(strikeOut_, kIdStrikeOut);
    NameControl(strikeOut_, "StrikeOut", res::kStrTextStrikeOut);
    strikeOut_->setChecked(initial.font.strikeOut != 0);
    underline_ = new QCheckBox(ResourceText(res::kStrTextUnderline), this);
    SetControlIdOf(underline_, kIdUnderline);
    NameControl(underline_, "Underline", res::kStrTextUnderline);
    underline_->setChecked(initial.font.underline != 0);

    colour_ = new QComboBox(this);
    SetControlIdOf(colour_, kIdColour);
    NameControl(colour_, "Colour", res::kStrTextColour);
    for (uint32_t i = 0; i < 16; ++i) colour_->addItem(Swatch(kTextColours[i]), ResourceText(res::kStrFirstTextColour + i), kTextColours[i]);
    int colourIndex = colour_->findData(initial.colour);
    // With an item colour not in the table, a seventeenth entry named as the other colour holds
    // it, so saving unchanged keeps it.
    if (colourIndex < 0) {
        // A colour of the item's own that the list does not have keeps its place.
        colour_->addItem(Swatch(initial.colour), ResourceText(res::kStrOtherTextColour), initial.colour);
        colourIndex = colour_->count() - 1;
    }
    colour_->setCurrentIndex(colourIndex);

    alignment_ = new QComboBox(this);
    SetControlIdOf(alignment_, kIdAlignment);
    NameControl(alignment_, "Alignment", res::kStrTextAlignment);
    for (uint32_t i = 0; i < 3; ++i) alignment_->addItem(ResourceText(res::kStrAlignLeft + i));
    // A stored alignment outside 0..2 is limited to that range.
    alignment_->setCurrentIndex(std::clamp(initial.alignment, 0, 2));

    horizontal_ = new QRadioButton(ResourceText(res::kStrTextHorizontal), this);
    SetControlIdOf(horizontal_, kIdHorizontal);
    NameControl(horizontal_, "Horizontal", res::kStrTextHorizontal);
    vertical_ = new QRadioButton(ResourceText(res::kStrTextVertical), this);
    SetControlIdOf(vertical_, kIdVertical);
    NameControl(vertical_, "Vertical", res::kStrTextVertical);
    auto* direction = new QButtonGroup(this);
    direction->addButton(horizontal_);
    direction->addButton(vertical_);
    (startVertical ? vertical_ : horizontal_)->setChecked(true);
    // A spine title keeps vertical, so neither direction can be chosen.
    horizontal_->setEnabled(!setup_.spineTitle);
    vertical_->setEnabled(!setup_.spineTitle);

    auto* hint = new QLabel(ResourceText(setup_.spineTitle ? res::kStrTextSpineLabel : res::kStrTextHint), this);
    SetControlIdOf(hint, kIdHint);
    NameControl(hint, "Hint", setup_.spineTitle ? res::kStrTextSpineLabel : res::kStrTextHint);
    hint->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                            .arg(QColor::fromRgb(ColourRefToRgb(kHintColour)).name()));

    QString text = FromCp932(initial.text);
    // The editors take "\n"; accept turns it back into "\r\n" for multi-line text.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QWidget* edit = nullptr;
    // A spine title gets a single line; other texts get a multi-line edit in which Tab moves the
    // focus instead of entering a tab.
    if (setup_.spineTitle) {
        singleLine_ = new QLineEdit(this);
        SetControlIdOf(singleLine_, kIdSingleLine);
        NameControl(singleLine_, "SingleLineEditCtrl", res::kStrTextText);
        edit = singleLine_;
    } else {
        multiLine_ = new QPlainTextEdit(this);
        SetControlIdOf(multiLine_, kIdMultiLine);
        NameControl(multiLine_, "MultiLineEditCtrl", res::kStrTextText);
        multiLine_->setTabChangesFocus(true);
        multiLine_->setMinimumHeight(120);
        edit = multiLine_;
    }
    SetText(text);

    sample_ = new QLabel(ResourceText(res::kStrTextSampleText), this);
    NameControl(sample_, "Sample", res::kStrTextSample);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumSize(220, 64);
    sample_->setStyleSheet(QStringLiteral("background: #FFFFFF; border: 1px solid #D5C9B6; border-radius: 4px;"));

    // Layout: the font on the left, its effects and the sample on the right, the text below.
    auto* fontGrid = new QGridLayout;
    auto addLabelled = [&](int row, uint32_t label, QWidget* field) {
        auto* l = new QLabel(ResourceText(label), this);
        // The buddy lets the label's mnemonic move the focus to its field.
        l->setBuddy(field);
        fontGrid->addWidget(l, row, 0);
        fontGrid->addWidget(field, row, 1);
    };
    addLabelled(0, res::kStrTextFace, face_);
    addLabelled(1, res::kStrTextStyle, style_);
    addLabelled(2, res::kStrTextSize, size_);
    addLabelled(3, res::kStrTextColour, colour_);
    addLabelled(4, res::kStrTextAlignment, alignment_);
    auto* directionRow = new QHBoxLayout;
    directionRow->addWidget(horizontal_);
    directionRow->addWidget(vertical_);
    directionRow->addStretch(1);
    auto* directionLabel = new QLabel(ResourceText(res::kStrTextDirection), this);
    fontGrid->addWidget(directionLabel, 5, 0);
    fontGrid->addLayout(directionRow, 5, 1);
    fontGrid->setColumnStretch(1, 1);

    auto* effects = new QGroupBox(ResourceText(res::kStrTextEffects), this);
    NameControl(effects, "Effects", res::kStrTextEffects);
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    auto* sampleBox = new QGroupBox(ResourceText(res::kStrTextSample), this);
    NameControl(sampleBox, "SampleBox", res::kStrTextSample);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);
    auto* right = new QVBoxLayout;
    right->addWidget(effects);
    right->addWidget(sampleBox, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(fontGrid, 3);
    top->addSpacing(12);
    top->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(hint);
    layout->addWidget(edit, 1);
    layout->addLayout(OkCancelRow(this));
    resize(620, setup_.spineTitle ? 380 : 520);

    // Connected only after every control has its first value, so the setup itself starts no
    // updates; the two calls below bring direction and sample up to date once.
    connect(vertical_, &QRadioButton::toggled, this, [this] { UpdateDirection(); });
    for (QComboBox* box : {face_, style_, colour_})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    connect(sizeEdit_, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
    for (QCheckBox* box : {strikeOut_, underline_}) connect(box, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    UpdateDirection();
    UpdateSample();
    edit->setFocus(Qt::OtherFocusReason);
}

QWidget* CPPMFontDlg::TextEdit() const {
    if (singleLine_) return singleLine_;
    return multiLine_;
}

// Exactly one of the two edits exists, chosen by setup_.spineTitle.
QString CPPMFontDlg::Text() const { return singleLine_ ? singleLine_->text() : multiLine_->toPlainText(); }

void CPPMFontDlg::SetText(const QString& text) {
    if (singleLine_) {
        // One line: what follows the first line break is not part of the title.
        singleLine_->setText(text.section(QLatin1Char('\n'), 0, 0));
    } else {
        multiLine_->setPlainText(text);
    }
}

void CPPMFontDlg::UpdateDirection() {
    // Vertical text is always aligned to the start of its columns.
    const bool vertical = vertical_->isChecked();
    // Going back to horizontal enables the list again but leaves it at the first alignment.
    if (vertical) alignment_->setCurrentIndex(0);
    alignment_->setEnabled(!vertical);
}

void CPPMFontDlg::UpdateSample() {
    const int index = face_->currentIndex();
    // An index outside faces_ gives an empty family, which leaves the choice to Qt's default font.
    QFont font(index >= 0 && size_t(index) < faces_.size() ? faces_[size_t(index)].family : QString());
    bool ok = false;
    const int points = sizeEdit_->text().toInt(&ok);
    // A size that is not a number shows at 12 points, and the sample is held to
    // kMinPoints..kSampleMaxPoints, so 72 shows at 36.
    font.setPointSize(std::clamp(ok ? points : 12, kMinPoints, kSampleMaxPoints));
    font.setBold(style_->currentIndex() == 1 || style_->currentIndex() == 3);
    font.setItalic(style_->currentIndex() >= 2);
    font.setStrikeOut(strikeOut_->isChecked());
    font.setUnderline(underline_->isChecked());
    sample_->setFont(font);
    const QColor ink = QColor::fromRgb(ColourRefToRgb(colour_->currentData().toUInt()));
    // The whole sheet is set again, the constructor's look with the colour added, since setting it
    // replaces the earlier one.
    sample_->setStyleSheet(QStringLiteral("background: #FFFFFF; border: 1px solid #D5C9B6; border-radius: 4px; color: %1;")
                               .arg(ink.name()));
}

void CPPMFontDlg::Refuse(uint32_t message, QWidget* field) { Refuse(ResourceText(message), message, field); }

// The id goes to the message box so that a responder can see which refusal it was; the field gets
// the focus back afterwards.
void CPPMFontDlg::Refuse(const QString& message, uint32_t id, QWidget* field) {
    CMessageBox::ShowText(this, message, MsgButtons::Ok, MsgIcon::Exclamation, id);
    field->setFocus(Qt::OtherFocusReason);
}

// Checks run in order: the size, then the characters, then whether the text fits. Each refusal
// returns with the dialog open and result_ untouched.
void CPPMFontDlg::accept() {
    bool ok = false;
    const int points = sizeEdit_->text().toInt(&ok);
    // Empty text, "0" or anything outside kMinPoints..kMaxPoints is refused; the size is selected
    // afterwards so that typing replaces it.
    if (!ok || points < kMinPoints || points > kMaxPoints) {
        Refuse(res::kStrTextSizeRange, size_);
        sizeEdit_->selectAll();
        return;
    }
    QString text = Text();
    if (multiLine_) text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Empty when a character has no code page 932 form, so nothing is saved that would come back
    // changed.
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(text.toStdString());
    if (!cp932) {
        Refuse(res::kStrTextUnusableCharacters, TextEdit());
        return;
    }

    // Starting from the item's properties keeps every field the dialog does not set.
    TextProperties props = setup_.properties;
    props.text = *cp932;
    const int faceIndex = face_->currentIndex();
    const FaceEntry face = faceIndex >= 0 && size_t(faceIndex) < faces_.size() ? faces_[size_t(faceIndex)] : FaceEntry{};
    const bool vertical = vertical_->isChecked();
    const std::string faceName = platform::Utf8ToCp932Lossy(face.name.toStdString());
    props.font.SetFaceName(vertical ? "@" + faceName : faceName);
    // Points to pixels at the screen's horizontal DPI, negated, with integer division: 12 points
    // at 96 DPI gives -16, and 10 points gives -13.
    props.font.height = -(points * platform::ScreenDpiX() / 72);
    props.font.width = 0;
    props.font.escapement = 0;
    props.font.orientation = 0;
    props.font.weight = style_->currentIndex() == 1 || style_->currentIndex() == 3 ? kBold : kRegular;
    props.font.italic = style_->currentIndex() >= 2 ? 1 : 0;
    props.font.underline = underline_->isChecked() ? 1 : 0;
    props.font.strikeOut = strikeOut_->isChecked() ? 1 : 0;
    props.font.charSet = face.japanese ? kShiftJisCharSet : kAnsiCharSet;
    props.colour = colour_->currentData().toUInt();
    props.size = points;
    // Vertical text is stored with alignment 0, the same rule UpdateDirection shows.
    props.alignment = vertical ? 0 : alignment_->currentIndex();

    // 0 means the text passes; otherwise the result is a resource string id. The too-long message
    // gets kMaxTextBytes in place of its "%d", and any id not named here is reported as text that
    // does not fit.
    switch (CheckDialogText(props.text, props.font, points, platform::ScreenDpiX(), kCoverResolution, setup_.limit)) {
        case 0: break;
        case res::kStrTextTooLong:
            Refuse(ResourceTextWithNumber(res::kStrTextTooLong, int(kMaxTextBytes)), res::kStrTextTooLong, TextEdit());
            return;
        case res::kStrTextSizeTooLarge:
            Refuse(res::kStrTextSizeTooLarge, size_);
            return;
        default:
            Refuse(res::kStrTextDoesNotFit, TextEdit());
            return;
    }
    // result_ is set only here, once every check has passed.
    result_ = std::move(props);
    QDialog::accept();
}

}  // namespace fl::ui
