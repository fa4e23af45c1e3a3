// flnt new, flnt add and flnt autofill: books made and filled from the command line.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "editor/CanvasPage.h"
#include "editor/PhotoItem.h"
#include "model/AutoFill.h"
#include "model/Book.h"
#include "model/BookFormat.h"
#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "platform/paths.h"
#include "tools/flnt/CommandSupport.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

// Status 1 is for a failed operation (open, load, save, nothing placed); status 2 is for bad
// arguments.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Photos are only carried from file to file here; their previews stay tiny.
constexpr int kPreviewLimit = 64;
// Space kept free around and between the photos that `add` puts on a page, in page units.
constexpr int kAddMargin = 120;

const char kNewUsage[] = "usage: flnt new --format CODE OUT.flp   an empty book of format CODE (A4S12 ... B5Q28)\n";
const char kAddUsage[] =
    "usage: flnt add PROJECT --page N FILES...\n"
    "           put the photos on page N (1 ...), side by side in a grid\n";
const char kAutofillUsage[] =
    "usage: flnt autofill PROJECT FOLDER\n"
    "           fill the empty cover and spreads with the folder's photos in the order they were taken\n";

// Help is given only when it is the sole argument; "-h" among other arguments falls through to the
// usage check.
bool IsHelp(const std::vector<std::string>& args) {
    return args.size() == 1 && (args[0] == "-h" || args[0] == "--help");
}

// An open project with its photos extracted into a private folder, saved back in place.
class OpenProject {
public:
    // The book gets the photo context (this object's scratch folder, tiny previews) before Load.
    // So the photos Load extracts into the scratch folder are read with it. On failure the reason
    // text and the numeric result are printed.
    bool Open(const std::string& command, const std::string& path, std::ostream& err) {
        if (!scratch_.Ok()) {
            err << "flnt " << command << ": cannot make a temporary folder\n";
            return false;
        }
        book_.SetPhotoContext(Context());
        const int result = project_.Load(path, book_, scratch_.Path());
        if (result == kProjectOk) return true;
        err << "flnt " << command << ": cannot open " << path << ": " << ProjectResultText(result) << " (result "
            << result << ")\n";
        return false;
    }
    // Called with the path given to Open, this writes the project back in place. The exit message
    // carries the project result code.
    bool Save(const std::string& command, const std::string& path, std::ostream& err) {
        const int result = project_.Save(path, book_);
        if (result == kProjectOk) return true;
        err << "flnt " << command << ": cannot save " << path << ": " << ProjectResultText(result) << " (result "
            << result << ")\n";
        return false;
    }
    // Photos added later get the same scratch folder as the extracted ones, so every photo of the
    // book shares one context.
    PhotoContext Context() const { return {scratch_.Path(), kPreviewLimit}; }
    CBook& Book() { return book_; }

private:
    // Declaration order matters here. scratch_ is built first and destroyed last, so the extracted
    // files outlive the book. colours_ comes before project_, which is built with a reference to
    // it.
    ScratchFolder scratch_;
    CCustomColours colours_;
    CProjectFile project_{colours_};
    CBook book_;
};

// The rectangle of page `number` on its spread.
Rect PageArea(CBook& book, int number, int& spreadIndex) {
    // Page 1 is on spread 0, pages 2 and 3 on spread 1, and so on. If the spread does not show
    // both halves, its whole page rectangle is used. Otherwise it is split at the middle, and the
    // left half is taken only when the spread's left page number equals number. Example: a
    // rectangle 0 to 2000 wide splits at 1000; page 3 on a spread whose left page is 2 gets 1000
    // to 2000.
    spreadIndex = number / 2;
    const CanvasPage& spread = *book.Pages().SpreadAt(spreadIndex);
    const Rect& r = spread.PageRect();
    if (spread.HalfMode() != kHalfBoth) return r;
    const int middle = r.left + r.Width() / 2;
    return book.Pages().LeftPageNumber(spreadIndex) == number ? Rect{r.left, r.top, middle, r.bottom}
                                                             : Rect{middle, r.top, r.right, r.bottom};
}

// n cells of a grid about as many columns as rows, inside the area.
std::vector<Rect> GridCells(const Rect& area, int n) {
    // There are ceil(sqrt(n)) columns and ceil(n / columns) rows, so n must be at least 1 (RunAdd
    // always passes one file or more). Example: n = 5 in a 2000 by 1400 area gives 3 columns and 2
    // rows. Each step is w = 626, h = 640. Photo 4 starts 120 + 626 across and 120 + 640 down, and
    // is 506 by 520. Each gap between photos is kAddMargin; the outer margins are kAddMargin plus
    // rounding.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(double(n)))));
    const int rows = (n + columns - 1) / columns;
    const int w = (area.Width() - kAddMargin) / columns;
    const int h = (area.Height() - kAddMargin) / rows;
    std::vector<Rect> cells;
    for (int k = 0; k < n; ++k) {
        const int left = area.left + kAddMargin + (k % columns) * w;
        const int top = area.top + kAddMargin + (k / columns) * h;
        cells.push_back({left, top, left + w - kAddMargin, top + h - kAddMargin});
    }
    return cells;
}

}  // namespace

int RunNew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (IsHelp(args)) {
        out << kNewUsage;
        return 0;
    }
    if (args.size() != 3 || args[0] != "--format") {
        err << kNewUsage;
        return kExitUsage;
    }
    // Every format index is tried, and an unknown code is a usage error listing the code range.
    int index = -1;
    for (int i = 0; i < kFormatCount; ++i)
        if (FormatCode(i) == args[1]) index = i;
    if (index < 0) {
        err << "flnt new: no format \"" << args[1] << "\"; the formats are A4S12 ... B5Q28\n";
        return kExitUsage;
    }
    const std::string& path = args[2];
    std::error_code ec;
    // symlink_status makes even a dangling link count as existing. So new never replaces or
    // follows anything already at the path.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        err << "flnt new: " << path << " exists already; it is left as it is\n";
        return kExitFailed;
    }
    CBook book;
    // The new book has the chosen format and is saved with a fresh, empty colour set.
    book.NewBook(index);
    CCustomColours colours;
    const int result = CProjectFile(colours).Save(path, book);
    if (result != kProjectOk) {
        err << "flnt new: cannot save " << path << ": " << ProjectResultText(result) << " (result " << result << ")\n";
        return kExitFailed;
    }
    out << path << ": a new " << args[1] << " book\n";
    return 0;
}

int RunAdd(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (IsHelp(args)) {
        out << kAddUsage;
        return 0;
    }
    int number = 0;
    // The arguments are PROJECT --page N FILES..., so at least one file is required. N is checked
    // against the book only after it is loaded.
    if (args.size() < 4 || args[1] != "--page" || !ParseNumber(args[2], number)) {
        err << kAddUsage;
        return kExitUsage;
    }
    OpenProject project;
    if (!project.Open("add", args[0], err)) return kExitFailed;
    CBook& book = project.Book();
    const int pageCount = book.Format().PageCount();
    // The page count comes from the loaded book's format, so the range check has to wait until
    // after Open.
    if (number < 1 || number > pageCount) {
        err << "flnt add: the book has pages 1 to " << pageCount << ", not " << number << '\n';
        return kExitUsage;
    }
    int spreadIndex = 0;
    const Rect area = PageArea(book, number, spreadIndex);
    const std::vector<std::string> files(args.begin() + 3, args.end());
    const std::vector<Rect> cells = GridCells(area, static_cast<int>(files.size()));
    // Every photo loads, or nothing is saved.
    std::vector<std::unique_ptr<PhotoItem>> photos;
    // All or nothing: each photo is loaded and fitted into a detached item first. The spread is
    // touched only after every file has loaded, so one bad file leaves the book unchanged and
    // unsaved.
    for (const std::string& file : files) {
        auto photo = std::make_unique<PhotoItem>();
        if (photo->Load(file, PhotoFileUse::kCopy, project.Context()) != PhotoItem::kLoaded) {
            err << "flnt add: " << file << " is not a JPEG or BMP picture that can be read; nothing was added\n";
            return kExitFailed;
        }
        // photos.size() is the index of the current file, because exactly one item is pushed per
        // pass.
        photo->FitToFrame(cells[photos.size()]);
        photos.push_back(std::move(photo));
    }
    CanvasPage& spread = *book.Pages().SpreadAt(spreadIndex);
    // The items are appended in the order the files were given, after whatever the spread already
    // holds.
    for (auto& photo : photos) spread.AppendItem(std::move(photo));
    if (!project.Save("add", args[0], err)) return kExitFailed;
    out << args[0] << ": " << files.size() << " photo" << (files.size() == 1 ? "" : "s") << " added to page " << number
        << '\n';
    return 0;
}

int RunAutofill(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& programFolder) {
    if (IsHelp(args)) {
        out << kAutofillUsage;
        return 0;
    }
    if (args.size() != 2) {
        err << kAutofillUsage;
        return kExitUsage;
    }
    std::error_code ec;
    // The folder is checked before the project is opened. A filesystem error counts as "not a
    // folder".
    if (!std::filesystem::is_directory(args[1], ec)) {
        err << "flnt autofill: " << args[1] << " is not a folder\n";
        return kExitUsage;
    }
    const std::vector<FolderPhoto> photos = ListFolderPhotos(args[1]);
    if (photos.empty()) {
        err << "flnt autofill: " << args[1] << " holds no JPEG or BMP pictures\n";
        return kExitFailed;
    }
    OpenProject project;
    if (!project.Open("autofill", args[0], err)) return kExitFailed;
    // An empty programFolder means the executable's folder, or "" when that cannot be found.
    const std::string folder = programFolder.empty() ? platform::ExecutableFolder().value_or("") : programFolder;
    const AutoFillReport report = AutoFillBook(project.Book(), photos, folder, project.Context());
    // If no photo was placed, the project is not saved and the status is 1.
    if (report.placed == 0) {
        err << "flnt autofill: no photo was placed: the book has no empty cover or spread, or no layouts were found\n";
        return kExitFailed;
    }
    if (!project.Save("autofill", args[0], err)) return kExitFailed;
    out << args[0] << ": " << report.placed << " photos placed on " << (report.cover ? "the cover and " : "")
        << report.spreads.size() << " spreads\n";
    // Unreadable and left-out photos are reported after the save and do not change the exit
    // status.
    if (report.unreadable > 0) out << report.unreadable << " files could not be read\n";
    if (report.leftOut > 0) out << report.leftOut << " photos were left out: no frame was left for them\n";
    return 0;
}

}  // namespace fl::flnt
