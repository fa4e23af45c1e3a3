// flnt render, flnt send and flnt export: the order's image files made from a project file, a preview
// image, and the whole order (render, upload, order page). Each takes the arguments after
// its name and returns the process exit status; messages go to the given streams, the
// progress bar to the terminal's standard error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/flnt/OrderSupport.h"

namespace fl::flnt {

// Exit statuses of render and send besides 0 (success).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // Ctrl-C, as a shell reports it

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// flnt export: the book as one PDF file.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace fl::flnt
