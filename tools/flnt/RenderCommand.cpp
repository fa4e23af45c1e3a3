// flnt render: the order's files (the cover and every page) or one preview image of a project.
#include "tools/flnt/RenderCommands.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "model/Book.h"
#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "platform/fs.h"
#include "render/PageRenderer.h"
#include "tools/flnt/CommandSupport.h"
#include "upload/TerminalProgress.h"

namespace fl::flnt {

namespace {

// The usage text is printed for help on out, and on err after any argument error.
const char kUsage[] =
    "usage: flnt render PROJECT OUTDIR\n"
    "           the order's files in OUTDIR: the cover 0000.jpg and every page, 0001.jpg on\n"
    "       flnt render PROJECT OUTDIR --preview cover|SPREAD [--width PIXELS]\n"
    "           a preview image OUTDIR/PreviewImage.jpg of the cover or of one spread\n"
    "           (0 = page 1, 1 = pages 2 and 3, ...), full size or PIXELS wide\n";

// Photos are only rendered here: they get no screen preview.
constexpr int kPreviewLimit = 64;

// These two flags play the same roles as in the order helpers: one is polled through the progress
// display, and the other stays set for Interrupted().
std::atomic<bool> g_interruptFlag{false};
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) {
    g_interruptFlag.store(true);
    g_interrupted.store(true);
}

// surface stays kCoverSurface unless --preview names a spread. A width of 0 means full size.
struct RenderArgs {
    std::string project;
    std::string outdir;
    bool preview = false;
    int surface = PageRenderer::kCoverSurface;
    int width = 0;
};

// Options may stand anywhere among the operands and each takes the next argument. A repeated
// option keeps its last value. A lone "-" counts as an operand. Without exactly two operands this
// returns false with no message of its own, and the caller prints the usage. --width is accepted
// only together with --preview.
bool ParseArgs(const std::vector<std::string>& args, RenderArgs& a, std::ostream& err) {
    int positional = 0;
    bool widthGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--preview" || arg == "--width") {
            if (i + 1 == args.size()) {
                err << "flnt render: " << arg << " needs a value\n";
                return false;
            }
            const std::string& value = args[++i];
            if (arg == "--preview") {
                a.preview = true;
                if (value != "cover" && (!ParseNumber(value, a.surface) || a.surface < 0)) {
                    err << "flnt render: --preview takes \"cover\" or a spread number, not \"" << value << "\"\n";
                    return false;
                }
            } else {
                widthGiven = true;
                if (!ParseNumber(value, a.width) || a.width < 1) {
                    err << "flnt render: --width takes a number of pixels above 0, not \"" << value << "\"\n";
                    return false;
                }
            }
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            err << "flnt render: unknown option \"" << arg << "\"\n";
            return false;
        }
        if (positional == 0) a.project = arg;
        if (positional == 1) a.outdir = arg;
        ++positional;
    }
    if (positional != 2) return false;
    if (widthGiven && !a.preview) {
        err << "flnt render: --width is for previews; the order's files are always full size\n";
        return false;
    }
    return true;
}

// An error from create_directories is ignored. What counts is whether the path is a folder
// afterwards, so an existing folder passes and an existing file fails.
bool MakeFolder(const std::string& path, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path, ec)) return true;
    err << "flnt render: " << path << " is not a folder and cannot be made one\n";
    return false;
}

void DeleteFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files) std::remove(f.c_str());
}

// files lists what the renderer wrote even when it stops early, so a failed run can remove exactly
// those files. A render that finished but had undecodable photos also counts as failed. Cancelling
// gives the interrupted status, any other failure status 1. On success each written path is
// printed on its own line.
int RenderOrderFiles(CBook& book, const RenderArgs& a, std::ostream& out, std::ostream& err) {
    PageRenderer renderer(book);
    std::vector<std::string> files;
    RenderResult result;
    {
        TerminalProgress progress(stderr, "rendering", &InterruptFlag::Flag());
        result = renderer.RenderUploadFiles(a.outdir, files, &progress);
    }
    if (result == RenderResult::kDone && !AllPhotosRendered(renderer, "render", a.project, err)) {
        DeleteFiles(files);
        err << "flnt render: the files written were removed\n";
        return kExitFailed;
    }
    if (result != RenderResult::kDone) {
        // Half an order is no use to anyone: what this run wrote goes again.
        DeleteFiles(files);
        err << "flnt render: " << (result == RenderResult::kCancelled ? "interrupted" : RenderResultName(result))
            << "; the files written were removed\n";
        return result == RenderResult::kCancelled ? kExitInterrupted : kExitFailed;
    }
    for (const std::string& f : files) out << f << '\n';
    return 0;
}

// The renderer empties the folder it writes a preview into, so it writes into a private one
// and the image is then put into OUTDIR beside whatever else is there.
int RenderPreviewFile(CBook& book, const RenderArgs& a, std::ostream& out, std::ostream& err) {
    // The cover is always allowed. A spread must be below SpreadCount, so a 12-spread book accepts
    // 0 to 11.
    if (a.surface != PageRenderer::kCoverSurface && a.surface >= book.Pages().SpreadCount()) {
        err << "flnt render: the book has spreads 0 to " << book.Pages().SpreadCount() - 1 << ", not " << a.surface
            << '\n';
        return kExitUsage;
    }
    // This is a second scratch folder, separate from the one holding the extracted photos, because
    // the renderer empties whatever folder it writes the preview into.
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt render: cannot make a temporary folder\n";
        return kExitFailed;
    }
    PageRenderer renderer(book);
    std::string written;
    const RenderResult result = renderer.RenderPreview(scratch.Path(), a.width, a.surface, written);
    if (result != RenderResult::kDone) {
        err << "flnt render: " << RenderResultName(result)
            << (result == RenderResult::kBadRequest ? " (the width gives an image too large)" : "") << '\n';
        return result == RenderResult::kBadRequest ? kExitUsage : kExitFailed;
    }
    const std::string target = a.outdir + "/" + PageRenderer::kPreviewName + ".jpg";
    // The preview is copied whole (at most 1 GiB) and written atomically to OUTDIR. If the read or
    // the write fails, the status is 1.
    const auto bytes = platform::ReadFileBytes(written, size_t(1) << 30);
    if (!bytes || !platform::WriteFileAtomic(target, *bytes)) {
        err << "flnt render: cannot write " << target << '\n';
        return kExitFailed;
    }
    out << target << '\n';
    return 0;
}

}  // namespace

// Both flags are cleared, then the handler is installed and the previous SIGINT action kept for
// the destructor. After one Ctrl-C, SA_RESETHAND restores the default action.
InterruptFlag::InterruptFlag() {
    g_interruptFlag.store(false);
    g_interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C ends the process
    sigaction(SIGINT, &action, &previous_);
}

InterruptFlag::~InterruptFlag() { sigaction(SIGINT, &previous_, nullptr); }

std::atomic<bool>& InterruptFlag::Flag() { return g_interruptFlag; }

bool InterruptFlag::Interrupted() { return g_interrupted.load(); }

bool LoadProjectForOrder(const std::string& command, const std::string& path, CBook& book,
                         const std::string& extractFolder, std::ostream& err) {
    CCustomColours colours;
    CProjectFile project(colours);
    // Photos here get no previews at all, only the extraction folder.
    PhotoContext photos{extractFolder, kPreviewLimit};
    photos.previews = false;
    book.SetPhotoContext(photos);
    const int result = project.Load(path, book, extractFolder);
    if (result == kProjectOk) return true;
    err << "flnt " << command << ": cannot open " << path << ": " << ProjectResultText(result) << " (result "
        << result << ")\n";
    return false;
}

// Any photo the painter could not decode makes the render count as failed. The message uses the
// singular for one photo and the plural otherwise.
bool AllPhotosRendered(PageRenderer& renderer, const std::string& command, const std::string& project,
                       std::ostream& err) {
    const int unreadable = renderer.Painter().UnreadablePhotos();
    if (unreadable == 0) return true;
    err << "flnt " << command << ": " << project << ": " << unreadable
        << (unreadable == 1 ? " photo cannot be decoded\n" : " photos cannot be decoded\n");
    return false;
}

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    RenderArgs a;
    if (!ParseArgs(args, a, err)) {
        err << kUsage;
        return kExitUsage;
    }
    // The handler is installed before loading, so a Ctrl-C during the load only sets the flag.
    // Interrupted() is checked right after the load. The output folder is made only once the
    // project has opened, and the scratch folder keeps the extracted photos until this function
    // returns.
    InterruptFlag interrupt;
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt render: cannot make a temporary folder\n";
        return kExitFailed;
    }
    CBook book;
    if (!LoadProjectForOrder("render", a.project, book, scratch.Path(), err)) return kExitFailed;
    if (InterruptFlag::Interrupted()) {
        err << "flnt render: interrupted\n";
        return kExitInterrupted;
    }
    if (!MakeFolder(a.outdir, err)) return kExitFailed;
    return a.preview ? RenderPreviewFile(book, a, out, err) : RenderOrderFiles(book, a, out, err);
}

}  // namespace fl::flnt
