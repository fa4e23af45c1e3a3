// flnt export: the whole book as one PDF file.
#include "tools/flnt/RenderCommands.h"

#include <ostream>

#include "model/Book.h"
#include "render/PdfExporter.h"
#include "tools/flnt/CommandSupport.h"
#include "upload/TerminalProgress.h"

namespace fl::flnt {

namespace {

const char kUsage[] =
    "usage: flnt export PROJECT OUT.pdf\n"
    "           the cover and every page at print size in one PDF file\n";

}  // namespace

// Exactly two operands are required, and neither may start with '-'. So a misplaced option is a
// usage error rather than being taken as a file name.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 2 || args[0].starts_with("-") || args[1].starts_with("-")) {
        err << kUsage;
        return kExitUsage;
    }
    // The Ctrl-C handler is installed before loading and exporting, so an interrupt only sets the
    // flag. The scratch folder holds the extracted photos and is removed only when this function
    // returns, after the exporter has used them.
    InterruptFlag interrupt;
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt export: cannot make a temporary folder\n";
        return kExitFailed;
    }
    CBook book;
    if (!LoadProjectForOrder("export", args[0], book, scratch.Path(), err)) return kExitFailed;
    PdfExporter exporter(book);
    RenderResult result;
    {
        TerminalProgress progress(stderr, "exporting", &InterruptFlag::Flag());
        result = exporter.Export(args[1], &progress);
    }
    // A cancel comes from the flag polled through the progress display. The message states that no
    // PDF was written.
    if (result == RenderResult::kCancelled) {
        err << "flnt export: interrupted; nothing was written\n";
        return kExitInterrupted;
    }
    if (result != RenderResult::kDone) {
        err << "flnt export: cannot write " << args[1] << ": " << RenderResultName(result) << '\n';
        return kExitFailed;
    }
    // The counts come from the export just done, split by how photos and text items went into the
    // PDF.
    const PdfExporter::Stats& s = exporter.LastStats();
    out << args[1] << ": " << s.pages << " pages; photos: " << s.photosEmbedded << " embedded as they are, "
        << s.photosPainted << " painted; text items: " << s.textsAsText << " as text, " << s.textsPainted
        << " painted\n";
    return 0;
}

}  // namespace fl::flnt
