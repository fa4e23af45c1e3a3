// Opening documents and addresses with the desktop's default program (xdg-open).
#pragma once

#include <string>

namespace fl::platform {

// Starts `xdg-open target` detached from this process (its own session; no zombie left
// behind). True when the opener was started; whether the desktop then finds a program
// for the target is not known here.
bool ShellOpen(const std::string& target);

}  // namespace fl::platform
