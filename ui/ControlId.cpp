// Control IDs kept as a widget property.
#include "ui/ControlId.h"

#include <QVariant>
#include <QWidget>

namespace fl::ui {

namespace {
// An unset property reads as an invalid QVariant, which toInt turns into 0, so widgets without an
// ID report 0.
constexpr const char* kProperty = "flControlId";
}

void SetControlIdOf(QObject* control, int id) {
    if (control) control->setProperty(kProperty, id);
}

int ControlIdOf(const QObject* control) {
    if (!control) return 0;
    return control->property(kProperty).toInt();
}

QWidget* FindControl(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    // findChildren searches at every depth, and the first widget found with the ID is returned.
    for (QWidget* w : parent->findChildren<QWidget*>()) {
        if (ControlIdOf(w) == id) return w;
    }
    return nullptr;
}

}  // namespace fl::ui
