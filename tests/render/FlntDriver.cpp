// The render and send commands of flnt as a program of their own, for the tests that need a
// process: Ctrl-C, the environment, the opener on PATH.
#include <iostream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "tools/flnt/RenderCommands.h"

int main(int argc, char** argv) {
    fl::platform::SetFontAliasFile(FL_PROGRAM_DIR "/fonts.conf");
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return fl::flnt::kExitUsage;
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "render") return fl::flnt::RunRender(args, std::cout, std::cerr);
    if (command == "send") return fl::flnt::RunSend(args, std::cout, std::cerr);
    return fl::flnt::kExitUsage;
}
