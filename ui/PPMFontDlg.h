// CPPMFontDlg: the text dialog. The user types the text (several lines, or one line for the
// spine title) and chooses its face among the scalable fonts, style, size (9 to 400 points),
// strike-out and underline, colour, alignment and writing direction. OK refuses a size out of
// range, characters the program's code page cannot hold, a text over 512 bytes and a text or
// size too large for the page limit, each with its message and the focus on the field.
//
//   TextDialogSetup setup;
//   setup.properties = lastUsed;                         // or the item's properties
//   setup.limit = {2 * page.Width(), 2 * page.Height()};
//   CPPMFontDlg dialog(setup, this);
//   if (dialog.exec() == QDialog::Accepted) editor.AddText(dialog.Properties());
//
// Properties() holds the text in code page 932 with CR LF line ends; a vertical text has its
// face name prefixed with "@" and alignment 0. The dialog does not write the settings: the
// caller remembers the font when it uses the text.
#pragma once

#include "editor/TextItem.h"
#include "imaging/Geometry.h"
#include "ui/FontFaceList.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace fl::ui {

class NumberEdit;

struct TextDialogSetup {
    TextProperties properties;   // what the dialog opens with
    bool spineTitle = false;     // one line, always vertical
    Size limit{1500, 1500};      // page units that text and a single space must fit into
    QString aliasFile;           // face-name aliases; empty: fonts.conf of the program folder
};

// The sixteen text colours of the colour list, 0x00BBGGRR.
extern const uint32_t kTextColours[16];

class CPPMFontDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdFace = 1136;
    static constexpr int kIdStyle = 1137;
    static constexpr int kIdSize = 1138;
    static constexpr int kIdColour = 1139;
    static constexpr int kIdStrikeOut = 1040;
    static constexpr int kIdUnderline = 1041;
    static constexpr int kIdSingleLine = 2058;
    static constexpr int kIdMultiLine = 2059;
    static constexpr int kIdAlignment = 2085;
    static constexpr int kIdHint = 2087;
    static constexpr int kIdHorizontal = 2088;
    static constexpr int kIdVertical = 2089;
    static constexpr int kMinPoints = 9;
    static constexpr int kMaxPoints = 400;

    explicit CPPMFontDlg(const TextDialogSetup& setup, QWidget* parent = nullptr);

    // The result (after OK).
    const TextProperties& Properties() const { return result_; }

    const std::vector<FaceEntry>& Faces() const { return faces_; }
    QComboBox* FaceBox() const { return face_; }
    QComboBox* StyleBox() const { return style_; }
    QComboBox* SizeBox() const { return size_; }
    QComboBox* ColourBox() const { return colour_; }
    QComboBox* AlignmentBox() const { return alignment_; }
    QCheckBox* StrikeOutBox() const { return strikeOut_; }
    QCheckBox* UnderlineBox() const { return underline_; }
    QRadioButton* HorizontalButton() const { return horizontal_; }
    QRadioButton* VerticalButton() const { return vertical_; }
    // The text edit: a QPlainTextEdit, or a QLineEdit for the spine title.
    QWidget* TextEdit() const;
    QString Text() const;
    void SetText(const QString& text);

    void accept() override;

private:
    void UpdateDirection();
    void UpdateSample();
    // Shows a message and puts the focus on the field; the dialog stays open.
    void Refuse(uint32_t message, QWidget* field);
    void Refuse(const QString& message, uint32_t id, QWidget* field);

    const TextDialogSetup setup_;
    std::vector<FaceEntry> faces_;
    QComboBox* face_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    NumberEdit* sizeEdit_ = nullptr;
    QComboBox* colour_ = nullptr;
    QComboBox* alignment_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QRadioButton* horizontal_ = nullptr;
    QRadioButton* vertical_ = nullptr;
    QPlainTextEdit* multiLine_ = nullptr;
    QLineEdit* singleLine_ = nullptr;
    QLabel* sample_ = nullptr;
    TextProperties result_;
};

}  // namespace fl::ui
