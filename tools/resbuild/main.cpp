// resbuild: turns the recipes of resources/ into the catalogue that Resource.so embeds.
//
//   resbuild --recipes DIR --output FILE [--preview DIR]
#include "platform/fs.h"
#include "platform/resource_module.h"
#include "tools/resbuild/Artwork.h"
#include "tools/resbuild/CatalogueWriter.h"
#include "tools/resbuild/RecipeReader.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>
#include <string>

namespace {

using fl::platform::ResourceKind;
using fl::resbuild::CatalogueWriter;

int Usage() {
    std::fprintf(stderr, "usage: resbuild --recipes DIR --output FILE [--preview DIR]\n");
    return 2;
}

int Error(const std::string& text) {
    std::fprintf(stderr, "resbuild: %s\n", text.c_str());
    return 1;
}

// The bitmaps carry Japanese text; drawing them with a stand-in face would go unnoticed.
bool FontsPresent(std::string* missing) {
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"IPAGothic", "IPAPMincho"}) {
        if (!families.contains(QString::fromLatin1(face))) {
            *missing = face;
            return false;
        }
    }
    return true;
}

// Qt's notes about the session (no runtime folder, no display) mean nothing to a build step.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || text.startsWith(QLatin1String("QStandardPaths"))) return;
    std::fprintf(stderr, "resbuild: Qt: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    std::string recipesDir, output, previewDir;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        if (arg == "--recipes") recipesDir = argv[++i];
        else if (arg == "--output") output = argv[++i];
        else if (arg == "--preview") previewDir = argv[++i];
        else return Usage();
    }
    if (recipesDir.empty() || output.empty()) return Usage();

    // Drawing needs fonts but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    QGuiApplication app(argc, argv);
    std::string missing;
    if (!FontsPresent(&missing)) {
        return Error("font " + missing + " is not installed (Debian: fonts-ipafont-gothic, fonts-ipafont-mincho)");
    }

    fl::resbuild::Recipes recipes;
    std::string error;
    if (!fl::resbuild::ReadRecipes(recipesDir, &recipes, &error)) return Error(error);

    CatalogueWriter writer;
    for (const auto& s : recipes.strings) {
        writer.Add(ResourceKind::String, s.id, std::vector<uint8_t>(s.text.begin(), s.text.end()));
    }
    for (const auto& m : recipes.menus) {
        if (!writer.Add(ResourceKind::Menu, m.id, CatalogueWriter::EncodeMenu(m.menu))) {
            return Error("menu " + std::to_string(m.id) + " defined twice");
        }
    }
    for (const auto& a : recipes.accelerators) {
        if (!writer.Add(ResourceKind::Accelerator, a.id, CatalogueWriter::EncodeAccelerators(a.entries))) {
            return Error("accelerator table " + std::to_string(a.id) + " defined twice");
        }
    }
    if (!fl::resbuild::RenderImages(recipes.images, writer, previewDir, &error)) return Error(error);

    // Read the result back with the loader the program uses, so a bad catalogue fails the build.
    std::vector<uint8_t> catalogue = writer.Build();
    if (!fl::platform::ResourceModule::FromCatalogue(catalogue, &error)) return Error(error);
    if (!fl::platform::WriteFileAtomic(output, catalogue)) return Error("cannot write " + output);
    return 0;
}
