// The keyboard table of the screens (accelerator table 129 of the resource module): each
// entry becomes a shortcut of the screen's window that delivers the entry's command.
#pragma once

#include "platform/resource_module.h"

#include <QKeySequence>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace fl::ui {

class AcceleratorTable {
public:
    // The key sequence of one entry; empty for a key this platform has no name for.
    static QKeySequence KeySequenceOf(const platform::AcceleratorEntry& entry);

    // Loads table `id` from the current resource module; a table that cannot be loaded
    // leaves this one empty. False in that case.
    bool Load(uint32_t id);
    const std::vector<platform::AcceleratorEntry>& Entries() const { return entries_; }

    // Makes a shortcut for every entry on `window` (active while its top-level window is);
    // each calls `command` with the entry's command number.
    void Install(QWidget* window, const std::function<void(int)>& command) const;
    // Only the keys of these commands: a window that has few of the table's commands leaves
    // the other keys (the arrows of the page view) to its controls.
    void Install(QWidget* window, const std::function<void(int)>& command, const std::vector<int>& only) const;

private:
    std::vector<platform::AcceleratorEntry> entries_;
};

}  // namespace fl::ui
