// What the dialog tests share: which controls lack an accessible name or description, mouse
// moves with buttons held, and answering a dialog that another dialog opens modally.
#pragma once

#include "ui/SelectColorCtrl.h"
#include "ui/TrimControl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace fl::test::gui {

// The controls under root (leaving out the parts of combo boxes and scroll areas) that have
// no accessible name or no description.
inline QStringList UnnamedControls(const QWidget* root) {
    QStringList missing;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                             qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                             qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
                             qobject_cast<const ui::CSelectColorCtrl*>(w) || qobject_cast<const ui::TrimControl*>(w);
        if (!control) continue;
        bool part = false;
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
            part = part || qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p);
        }
        if (part) continue;
        if (w->accessibleName().isEmpty() || w->accessibleDescription().isEmpty())
            missing << QStringLiteral("%1 '%2'").arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName());
    }
    return missing;
}

// A mouse move with buttons held, as the window system sends it.
inline void MoveMouse(QWidget* w, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Runs `answer` on the next modal dialog as soon as the event loop of its exec() runs.
inline void WhenModal(std::function<void(QDialog*)> answer) {
    QTimer::singleShot(0, qApp, [answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(dialog);
    });
}

}  // namespace fl::test::gui
