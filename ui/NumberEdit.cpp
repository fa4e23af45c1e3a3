// The number edit and its up-down arrows.
#include "ui/NumberEdit.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace fl::ui {

// One pass over the text; empty text passes. With decimals = 1: "-1.5" passes when negatives are
// allowed, "1.55" fails at its second decimal digit, "1.2.3" at its second point, and "1-" because
// "-" is only taken at index 0.
bool AcceptsNumberText(const QString& text, const NumberFormat& format) {
    bool seenPoint = false;
    int decimals = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (seenPoint && ++decimals > format.decimals) return false;
            continue;
        }
        if (c == QLatin1Char('.') && format.decimal && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c == QLatin1Char('-') && format.negative && i == 0) continue;
        return false;
    }
    return true;
}

// strtod, strtoll and strtoull stop at the first character they cannot use, so a lone "-" or "."
// becomes 0. With decimals = 1, "3." becomes "3.0"; negative decimals count as 0.
QString NormaliseNumberText(const QString& text, const NumberFormat& format) {
    if (text.isEmpty()) return text;
    const QByteArray bytes = text.toLatin1();
    if (format.decimal) {
        const double value = std::strtod(bytes.constData(), nullptr);
        return QString::number(value, 'f', std::max(format.decimals, 0));
    }
    // A radix outside 2..36 falls back to 10. The radix governs only the parse; QString::number
    // writes the result in base 10.
    const int radix = format.radix >= 2 && format.radix <= 36 ? format.radix : 10;
    if (format.negative) {
        // Values beyond 32 bits stop at its ends, as the platform's 32-bit conversion does.
        const long long value = std::strtoll(bytes.constData(), nullptr, radix);
        return QString::number(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    }
    const unsigned long long value = std::strtoull(bytes.constData(), nullptr, radix);
    return QString::number(std::min<unsigned long long>(value, std::numeric_limits<uint32_t>::max()));
}

NumberEdit::NumberEdit(QWidget* parent, NumberFormat format) : QLineEdit(parent), format_(format) {
    // Every text change is checked, including those made by Step, focus loss and the restore in
    // Validate itself.
    connect(this, &QLineEdit::textChanged, this, [this] { Validate(); });
}

// Bounds given in reverse are swapped: SetRange(10, 1) keeps [1, 10].
void NumberEdit::SetRange(int low, int high) {
    ranged_ = true;
    low_ = std::min(low, high);
    high_ = std::max(low, high);
}

// Text that is not an integer counts as 0. The sum is taken in 64 bits so that it cannot overflow
// before the clamp; with range [1, 10] and text "9", Step(5) gives "10".
void NumberEdit::Step(int steps) {
    if (!ranged_) return;
    bool ok = false;
    int value = text().toInt(&ok);
    if (!ok) value = 0;
    value = static_cast<int>(std::clamp<int64_t>(int64_t{value} + steps, low_, high_));
    setText(QString::number(value));
}

// Called before each event that can change the text reaches QLineEdit, so Validate knows where the
// caret and selection were.
void NumberEdit::SaveSelection() {
    savedStart_ = hasSelectedText() ? selectionStart() : cursorPosition();
    savedLength_ = hasSelectedText() ? int(selectedText().size()) : 0;
    savedCursor_ = cursorPosition();
}

// restoring_ stops the check from running again on the textChanged that the setText below emits. A
// rejected text falls back to lastAccepted_, which starts empty.
void NumberEdit::Validate() {
    if (restoring_) return;
    const QString now = text();
    if (AcceptsNumberText(now, format_)) {
        lastAccepted_ = now;
        return;
    }
    restoring_ = true;
    setText(lastAccepted_);
    restoring_ = false;
    if (savedLength_ > 0) {
        // The selection is put back with the caret at the end it had.
        if (savedCursor_ == savedStart_) setSelection(savedStart_ + savedLength_, -savedLength_);
        else setSelection(savedStart_, savedLength_);
    } else {
        // The caret is limited to the length of the restored text.
        setCursorPosition(std::min(savedCursor_, int(lastAccepted_.size())));
    }
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    // Up and Down are taken here only once a range is set; otherwise QLineEdit handles them.
    if (ranged_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    SaveSelection();
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    SaveSelection();
    QLineEdit::inputMethodEvent(event);
}

void NumberEdit::contextMenuEvent(QContextMenuEvent* event) {
    SaveSelection();
    QLineEdit::contextMenuEvent(event);
}

void NumberEdit::dropEvent(QDropEvent* event) {
    SaveSelection();
    QLineEdit::dropEvent(event);
}

// The plain form is set only when it differs, so focus loss on an already plain text emits no
// change.
void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const QString plain = NormaliseNumberText(text(), format_);
    if (plain != text()) setText(plain);
}

// The arrows repeat while held and take no focus, so clicking one leaves the focus, and so the
// focus-loss rewriting, with the buddy.
NumberUpDown::NumberUpDown(NumberEdit* buddy, QWidget* parent) : QWidget(parent), buddy_(buddy) {
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(QStringLiteral("Up"));
    up->setAccessibleName(QStringLiteral("Up"));
    up->setAutoRepeat(true);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(QStringLiteral("Down"));
    down->setAccessibleName(QStringLiteral("Down"));
    down->setAutoRepeat(true);
    for (QToolButton* b : {up, down}) {
        // The description is copied once; a later change to the buddy's description does not reach
        // the arrows.
        b->setAccessibleDescription(buddy_->accessibleDescription());
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 13);
    }
    connect(up, &QToolButton::clicked, this, [this] { buddy_->Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { buddy_->Step(-1); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up);
    layout->addWidget(down);
}

}  // namespace fl::ui
