// flnt: the editor's command-line tool.
#include "tools/flnt/Commands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: flnt COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  config [get ID | set ID VALUE]   the editor's settings\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "config") return fl::flnt::RunConfig(args, std::cout, std::cerr);
    std::cerr << "flnt: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
}
