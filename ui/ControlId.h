// Control IDs of child windows: the numbers the screens, dialogs and their commands use to
// name a control. Kept as a property of the widget.
#pragma once

class QObject;
class QWidget;

namespace fl::ui {

inline constexpr int kFirstPaneId = 0xE900;  // the screen laid out over the frame's client area
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

void SetControlIdOf(QObject* control, int id);
// 0 for a widget without an ID.
int ControlIdOf(const QObject* control);
// The child (at any depth) with that ID, or null.
QWidget* FindControl(const QWidget* parent, int id);

}  // namespace fl::ui
