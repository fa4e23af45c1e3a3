// The check before ordering, in the window: the findings of CheckBook in a list the user can
// act on. Sending goes on, stops, or the user jumps to a finding to fix it.
#pragma once

class QWidget;

namespace fl {
class CBook;
}

namespace fl::ui {

struct PreflightChoice {
    enum Kind { kSend, kCancel, kJump } kind = kSend;
    int spread = -1;  // for kJump: -1 = the cover, else the spread index
    int item = -1;    // for kJump: the item's index on that spread or cover, -1 for none
};

// Checks the book; with nothing found returns kSend without showing anything. Otherwise shows
// the findings (errors first) and returns the user's choice; double-clicking a finding
// answers kJump with its place.
PreflightChoice RunPreflight(QWidget* owner, const CBook& book);

}  // namespace fl::ui
