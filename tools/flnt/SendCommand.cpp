// flnt send: orders a project as a printed book: renders the cover and the pages, uploads
// them to the print service of the settings file and prints (and opens) the order page.
#include "tools/flnt/RenderCommands.h"

#include <cstdio>
#include <memory>
#include <ostream>

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/Startup.h"
#include "model/Book.h"
#include "render/PageRenderer.h"
#include "resources/resource_ids.h"
#include "tools/flnt/CommandSupport.h"
#include "upload/SubmitOrder.h"
#include "upload/TerminalProgress.h"

namespace fl::flnt {

namespace {

// Printed to out for -h or --help, and to err after any argument error.
const char kUsage[] =
    "usage: flnt send PROJECT [--no-open] [--wait-for-connection [--dial ENTRY]]\n"
    "           renders the book, uploads it to the print service named in the settings\n"
    "           file ([SERVER], [OPTION]) and prints the order page's address, which is\n"
    "           also opened in the browser unless --no-open is given.\n"
    "           When no connection can be made the upload gives up, unless\n"
    "           --wait-for-connection is given: then it waits a minute and tries again\n"
    "           (dialling ENTRY first where dial-up connections are offered).\n"
    "           Ctrl-C stops it; the rendered files are removed in any case.\n";

// Filled by ParseArgs. open is true unless --no-open is given, wait is set by
// --wait-for-connection, and dialEntry stays empty unless --dial gives a name.
struct SendArgs {
    std::string project;
    bool open = true;
    bool wait = false;
    std::string dialEntry;
};

// Reads args in one pass, so options may come before or after the project path. Exactly one
// positional argument is required. A second path replaces the first but raises the count to 2, so
// the parse fails.
bool ParseArgs(const std::vector<std::string>& args, SendArgs& a, std::ostream& err) {
    int positional = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-open") {
            a.open = false;
        } else if (arg == "--wait-for-connection") {
            a.wait = true;
        } else if (arg == "--dial") {
            // --dial as the last argument has no value; checking before args[++i] keeps the read
            // in range.
            if (i + 1 == args.size()) {
                err << "flnt send: --dial needs the name of a connection\n";
                return false;
            }
            a.dialEntry = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "flnt send: unknown option \"" << arg << "\"\n";
            return false;
        } else {
            a.project = arg;
            ++positional;
        }
    }
    // A missing or extra project path prints no message here; RunSend prints the usage text after
    // any false.
    if (positional != 1) return false;
    // The dial entry is only used when the upload waits and retries, so --dial without
    // --wait-for-connection is refused. For example, "p.flp --dial Home" fails here.
    if (!a.dialEntry.empty() && !a.wait) {
        err << "flnt send: --dial goes with --wait-for-connection\n";
        return false;
    }
    return true;
}

// The dial-up step's questions, answered from the command line.
class CommandLineQuestions final : public DialUpQuestions {
public:
    // Keeps references to the parsed arguments and the error stream, so both must outlive this
    // object; in RunSend both are declared earlier.
    CommandLineQuestions(const SendArgs& a, std::ostream& err) : args_(a), err_(err) {}

    // The answer is just the --wait-for-connection flag. messageId only adds the dial-up remark to
    // the message.
    bool AskYesNo(uint32_t messageId) override {
        err_ << "\nflnt send: cannot connect to the print service";
        if (messageId == res::kStrOfferDialUp) err_ << "; dial-up connections are offered";
        err_ << (args_.wait ? "; trying again in a minute (Ctrl-C stops)\n"
                            : "; giving up (--wait-for-connection waits and tries again)\n");
        return args_.wait;
    }

    // Picks the first offered entry equal to the --dial name. When none matches, it lists the
    // offered names and returns false, declining to dial.
    bool ChooseEntry(const std::vector<std::string>& entries, std::string& chosen) override {
        for (const std::string& e : entries) {
            if (e != args_.dialEntry) continue;
            chosen = e;
            err_ << "flnt send: dialling \"" << e << "\"\n";
            return true;
        }
        err_ << "flnt send: choose a connection to dial with --dial:";
        for (const std::string& e : entries) err_ << " \"" << e << "\"";
        err_ << '\n';
        return false;
    }

private:
    const SendArgs& args_;
    std::ostream& err_;
};

// std::remove's result is ignored, so a file that is already gone does no harm.
void DeleteFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files) std::remove(f.c_str());
}

// The upload's settings; false when the server, site number or host name is missing.
bool ReadOrderSettings(OrderSettings& s, std::ostream& err) {
    // The user settings are set up first; if that fails, no setting is read.
    UserSettingsSetup setup;
    if (!SetUpUserSettings(CAppFolders::Instance(), setup)) {
        err << "flnt send: the data folder cannot be found or created\n";
        return false;
    }
    const CAppSettings& settings = CAppSettings::Instance();
    // Any non-zero value turns the proxy on; the port is 80 when the setting is absent.
    s.useProxy = settings.GetInt(kSetUseProxy, 0) != 0;
    s.proxyAddress = settings.GetString(kSetProxyAddress, "");
    s.proxyPort = settings.GetInt(kSetProxyPort, 80);
    s.server = settings.GetString(kSetServerAddress, "");
    s.siteId = settings.GetString(kSetServerSiteNo, "");
    s.hostName = settings.GetString(kSetServerHostName, "");
    // Only the three server fields are required; the proxy fields are taken as they are.
    if (!s.server.empty() && !s.siteId.empty() && !s.hostName.empty()) return true;
    err << "flnt send: the settings file " << setup.profilePath
        << " lacks the print service's ADDRESS, SITENO or HOSTNAME in [SERVER]\n";
    return false;
}

// Describes the book to SubmitOrder: its format index, page count, cover resolution and cover
// sheet size.
OrderBook OrderBookOf(const CBook& book) {
    const CBookFormat& f = book.Format();
    return {f.Index(), f.PageCount(), f.CoverResolution(), f.CoverSheet().Width(), f.CoverSheet().Height()};
}

// Turns the outcome into the exit status; only kOrderPage gives 0. The address is the only thing
// written to out, and every message goes to err.
int Report(const OrderOutcome& outcome, const SendArgs& a, std::ostream& out, std::ostream& err) {
    switch (outcome.result) {
        case OrderResult::kOrderPage:
            out << outcome.address << '\n';
            // The order was placed, so a browser that did not start only earns a warning, and the
            // status stays 0. With --no-open, opened is false by design, so no warning is given.
            if (a.open && !outcome.opened) err << "flnt send: the browser could not be started; open the address above\n";
            return 0;
        case OrderResult::kNoOrderPage:
            err << "flnt send: the print service took the order but answered without an order page address\n";
            return kExitFailed;
        case OrderResult::kCoverImageWrong:
            err << "flnt send: the cover image does not fit the book's format; nothing was sent\n";
            return kExitFailed;
        case OrderResult::kUploadFailed:
            // Ctrl-C during the dial-up wait ends it as "not connected".
            if (outcome.upload == UploadStatus::kCancelled || InterruptFlag::Interrupted()) {
                err << "flnt send: interrupted; the order was not sent\n";
                return kExitInterrupted;
            }
            err << "flnt send: the upload failed: " << UploadStatusName(outcome.upload);
            if (outcome.upload == UploadStatus::kAnswerFailed) err << " (" << HttpErrorName(outcome.answerError) << ")";
            err << '\n';
            return kExitFailed;
    }
    // Reached only for an OrderResult value that none of the cases names.
    return kExitFailed;
}

}  // namespace

// The steps run in order: parse, catch Ctrl-C, load, check for photos, read settings, render,
// verify the photos, upload, delete the files and report. Ctrl-C is noticed between the first
// steps and inside the rendering and upload progress bars.
int RunSend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    SendArgs a;
    if (!ParseArgs(args, a, err)) {
        err << kUsage;
        return kExitUsage;
    }
    // Lives for the whole command, so Ctrl-C sets the flag instead of ending the process partway
    // through. Otherwise the rendered files would be left behind.
    InterruptFlag interrupt;
    // One folder for the project's extracted photos and one for the rendered upload files.
    ScratchFolder extracted, rendered;
    if (!extracted.Ok() || !rendered.Ok()) {
        err << "flnt send: cannot make a temporary folder\n";
        return kExitFailed;
    }
    CBook book;
    if (!LoadProjectForOrder("send", a.project, book, extracted.Path(), err)) return kExitFailed;
    if (!book.HasAnyPhoto()) {
        err << "flnt send: the book holds no photo; there is nothing to order\n";
        return kExitFailed;
    }
    OrderSettings settings;
    if (!ReadOrderSettings(settings, err)) return kExitFailed;
    // A Ctrl-C pressed while loading or reading settings is caught here, before the long rendering
    // starts. Interrupted() stays set even after polling cleared the flag.
    if (InterruptFlag::Interrupted()) {
        err << "flnt send: interrupted\n";
        return kExitInterrupted;
    }

    std::vector<std::string> files;
    RenderResult rendering;
    {
        TerminalProgress progress(stderr, "rendering", &InterruptFlag::Flag());
        PageRenderer renderer(book);
        rendering = renderer.RenderUploadFiles(rendered.Path(), files, &progress);
        // Photos are only checked after a complete render; a cancelled or failed render is handled
        // below. A damaged photo means nothing is sent, so the files are removed.
        if (rendering == RenderResult::kDone && !AllPhotosRendered(renderer, "send", a.project, err)) {
            DeleteFiles(files);
            err << "flnt send: nothing was sent\n";
            return kExitFailed;
        }
    }
    // Files written before the cancel or failure are removed as well.
    if (rendering != RenderResult::kDone) {
        DeleteFiles(files);
        if (rendering == RenderResult::kCancelled) {
            err << "flnt send: interrupted; nothing was sent\n";
            return kExitInterrupted;
        }
        err << "flnt send: the pages could not be rendered: " << RenderResultName(rendering) << '\n';
        return kExitFailed;
    }

    CommandLineQuestions questions(a, err);
    UploadContext context;
    // A factory, so SubmitOrder makes its own bar when it needs one. That bar polls the same
    // interrupt flag as the rendering.
    context.createProgress = [] {
        return std::make_unique<TerminalProgress>(stderr, "uploading", &InterruptFlag::Flag());
    };
    context.questions = &questions;
    // With --no-open the address is never opened and opened comes back false. Report does not warn
    // because a.open is false.
    if (!a.open) context.openAddress = [](const std::string&) { return false; };
    const OrderOutcome outcome = SubmitOrder(files, settings, OrderBookOf(book), context);
    // The rendered files are removed whatever the outcome, before the outcome is reported.
    DeleteFiles(files);
    return Report(outcome, a, out, err);
}

}  // namespace fl::flnt
