// NumberEdit: an edit that takes only numbers. Every change is checked; a change that makes
// the text something other than a number (a letter, a second "-", a "-" after the first
// character) is undone at once, with the caret and selection put back where they were
// before the keystroke. When the edit loses the focus the number is written in its plain
// form ("007" becomes "7").
//
// The up-down arrows (NumberUpDown) step the number of an edit within a range, as do the Up
// and Down keys in the edit once a range is set.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace fl::ui {

struct NumberFormat {
    bool negative = false;  // a leading "-" is allowed
    bool decimal = false;   // one "." is allowed
    int decimals = 1;       // digits allowed after the "."
    int radix = 10;         // of the integer written on focus loss
};

// Whether the text is acceptable while typing: empty, or digits with an optional leading "-"
// (when negatives are allowed) and one "." followed by at most `decimals` digits (when
// decimals are allowed).
bool AcceptsNumberText(const QString& text, const NumberFormat& format);
// The text as written on focus loss: with decimals "%.*f" of its value; otherwise "%d" of its
// signed value (negatives allowed) or "%u" of its unsigned value. Empty stays empty.
QString NormaliseNumberText(const QString& text, const NumberFormat& format);

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr, NumberFormat format = {});

    const NumberFormat& Format() const { return format_; }
    void SetFormat(const NumberFormat& format) { format_ = format; }
    // The last text that passed the check.
    const QString& LastAccepted() const { return lastAccepted_; }

    // Lets Up and Down step the value within [low, high].
    void SetRange(int low, int high);
    // The value plus `steps`, limited to the range; the text becomes "%d" of it.
    void Step(int steps);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SaveSelection();
    void Validate();

    NumberFormat format_;
    QString lastAccepted_;
    int savedStart_ = 0;
    int savedLength_ = 0;
    int savedCursor_ = 0;
    bool restoring_ = false;
    bool ranged_ = false;
    int low_ = 0;
    int high_ = 0;
};

// The up-down arrows beside a NumberEdit (the buddy): each click steps its value by one
// within the buddy's range. The arrows take the buddy's accessible description.
class NumberUpDown : public QWidget {
    Q_OBJECT
public:
    NumberUpDown(NumberEdit* buddy, QWidget* parent = nullptr);

private:
    NumberEdit* buddy_;
};

}  // namespace fl::ui
