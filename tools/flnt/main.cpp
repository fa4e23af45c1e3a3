// flnt: the editor's command-line tool.
#include "tools/flnt/Commands.h"
#include "tools/flnt/RenderCommands.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Goes to stderr with status 2 when no command or an unknown command is given, and to stdout with
// status 0 when help is asked for.
const char kUsage[] =
    "usage: flnt COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  config [get ID | set ID VALUE]   the editor's settings\n"
    "  info FILE                        what a project file or background-set package holds\n"
    "  resave IN OUT                    open a project file and save it again as the current type\n"
    "  import PACKAGE                   install a background-set package\n"
    "  check PROJECT                    check a book before ordering: 0 clean, 1 warnings, 2 errors\n"
    "  sets --format CODE --kind N      the background sets offered for a format and page kind\n"
    "  render PROJECT OUTDIR            the order's page images: 0000.jpg (cover) and 0001.jpg ...\n"
    "  render PROJECT OUTDIR --preview cover|N [--width A]\n"
    "                                   a preview image of the cover or of spread N\n"
    "  send PROJECT [--no-open] [--wait-for-connection] [--dial ENTRY]\n"
    "                                   render and send the order, then open the order page\n"
    "  new --format CODE OUT.flp        an empty book\n"
    "  add PROJECT --page N FILES...    put photos on page N\n"
    "  autofill PROJECT FOLDER          fill the empty cover and spreads with a folder's photos\n"
    "  export PROJECT OUT.pdf           the cover and every page in one PDF file\n"
    "  --version                        the program's version\n";

}  // namespace

int main(int argc, char** argv) {
    // Everything after the program name; args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first word, so "flnt send --help" reaches the send command,
    // which handles it itself.
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        // No arguments at all is a usage error (2); asking for help succeeds (0).
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "flnt " << FL_PRODUCT_VERSION << '\n';
        return 0;
    }
    // The command is copied before erase, so each Run function receives only the arguments after
    // the command's name.
    std::string command = args[0];
    args.erase(args.begin());
    // Exact string matches are tried in turn, and the chosen command's return value becomes the
    // process exit status.
    if (command == "config") return fl::flnt::RunConfig(args, std::cout, std::cerr);
    if (command == "info") return fl::flnt::RunInfo(args, std::cout, std::cerr);
    if (command == "resave") return fl::flnt::RunResave(args, std::cout, std::cerr);
    if (command == "import") return fl::flnt::RunImport(args, std::cout, std::cerr);
    if (command == "check") return fl::flnt::RunCheck(args, std::cout, std::cerr);
    if (command == "sets") return fl::flnt::RunSets(args, std::cout, std::cerr);
    if (command == "render") return fl::flnt::RunRender(args, std::cout, std::cerr);
    if (command == "send") return fl::flnt::RunSend(args, std::cout, std::cerr);
    if (command == "new") return fl::flnt::RunNew(args, std::cout, std::cerr);
    if (command == "add") return fl::flnt::RunAdd(args, std::cout, std::cerr);
    if (command == "autofill") return fl::flnt::RunAutofill(args, std::cout, std::cerr);
    if (command == "export") return fl::flnt::RunExport(args, std::cout, std::cerr);
    // An unknown command gets status 2, the same as the commands' usage errors.
    std::cerr << "flnt: unknown command \"" << command << "\"\n" << kUsage;
    return 2;
}
