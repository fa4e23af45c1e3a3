// Windows virtual-key accelerators as Qt shortcuts.
#include "ui/AcceleratorTable.h"

#include <algorithm>

#include <QShortcut>
#include <QWidget>

namespace fl::ui {

namespace {

// Qt's key for a Windows virtual-key code; 0 when there is none.
int QtKeyOfVirtualKey(uint16_t vk) {
    // Letter and digit virtual keys share their ASCII codes, so an offset from 'A' or '0' lands in
    // Qt's matching contiguous range; 'C' (0x43) gives Qt::Key_A + 2.
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    // The 24 codes 0x70..0x87 map in order from Qt::Key_F1, so 0x71 gives Key_F2 and 0x87 gives
    // Key_F1 + 23.
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
    switch (vk) {
        case 0x08: return Qt::Key_Backspace;
        case 0x09: return Qt::Key_Tab;
        case 0x0D: return Qt::Key_Return;
        case 0x1B: return Qt::Key_Escape;
        case 0x20: return Qt::Key_Space;
        case 0x21: return Qt::Key_PageUp;
        case 0x22: return Qt::Key_PageDown;
        case 0x23: return Qt::Key_End;
        case 0x24: return Qt::Key_Home;
        case 0x25: return Qt::Key_Left;
        case 0x26: return Qt::Key_Up;
        case 0x27: return Qt::Key_Right;
        case 0x28: return Qt::Key_Down;
        case 0x2D: return Qt::Key_Insert;
        case 0x2E: return Qt::Key_Delete;
        // Any code not listed yields 0, which KeySequenceOf turns into an empty sequence.
        default: return 0;
    }
}

}  // namespace

QKeySequence AcceleratorTable::KeySequenceOf(const platform::AcceleratorEntry& entry) {
    int key = 0;
    // With the virtual-key flag, the key field is a virtual-key code. Without it, the field is a
    // character, and only printable ASCII above the space (0x21..0x7E) is accepted.
    if (entry.flags & platform::kAccelVirtKey) {
        key = QtKeyOfVirtualKey(entry.key);
    } else if (entry.key > 0x20 && entry.key < 0x7F) {
        // Upper-casing makes 'a' and 'A' the same Qt key, so Shift comes only from the flags and
        // never from the character's case.
        key = QChar(entry.key).toUpper().unicode();
    }
    // Install skips an entry with no usable key.
    if (key == 0) return {};
    Qt::KeyboardModifiers mods;
    if (entry.flags & platform::kAccelShift) mods |= Qt::ShiftModifier;
    if (entry.flags & platform::kAccelControl) mods |= Qt::ControlModifier;
    if (entry.flags & platform::kAccelAlt) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

bool AcceleratorTable::Load(uint32_t id) {
    // The table is cleared first so that a failed load leaves it empty rather than holding the
    // previous table.
    entries_.clear();
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    if (!module) return false;
    auto table = module->LoadAccelerators(id);
    if (!table) return false;
    entries_ = std::move(*table);
    return true;
}

void AcceleratorTable::Install(QWidget* window, const std::function<void(int)>& command) const {
    Install(window, command, {});
}

void AcceleratorTable::Install(QWidget* window, const std::function<void(int)>& command,
                               const std::vector<int>& only) const {
    for (const platform::AcceleratorEntry& entry : entries_) {
        // An empty `only` admits every entry. Otherwise each entry's command is searched for
        // linearly in the list.
        if (!only.empty() && std::find(only.begin(), only.end(), int(entry.command)) == only.end()) continue;
        const QKeySequence keys = KeySequenceOf(entry);
        if (keys.isEmpty()) continue;
        // The window owns the shortcut. Each call adds new shortcuts without removing those of an
        // earlier call.
        auto* shortcut = new QShortcut(keys, window);
        shortcut->setContext(Qt::WindowShortcut);
        // The lambda holds copies of the command number and of `command`, so it does not depend on
        // the entry or the caller's function object after this call returns.
        const int id = entry.command;
        QObject::connect(shortcut, &QShortcut::activated, window, [command, id] { command(id); });
    }
}

}  // namespace fl::ui
