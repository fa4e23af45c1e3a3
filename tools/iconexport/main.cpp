// iconexport: the application icon of the resource module as PNG files of the desktop's icon
// theme, OUTDIR/hicolor/NxN/apps/foliant.png for each size asked, each scaled down from the
// icon's largest picture (or taken as it is where the module has that size).
//
//   fl_iconexport build/bin/Resource.so OUTDIR 16 22 24 32 48 64 128 256
#include <QImage>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/resource_module.h"
#include "resources/resource_ids.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fl_iconexport RESOURCE.so OUTDIR SIZE...\n");
        return 2;
    }
    std::string error;
    const auto module = fl::platform::ResourceModule::Load(argv[1], &error);
    if (!module) {
        std::fprintf(stderr, "fl_iconexport: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const auto images = module->LoadIcon(fl::res::kIconApplication);
    if (images.empty()) {
        std::fprintf(stderr, "fl_iconexport: no application icon in %s\n", argv[1]);
        return 1;
    }
    auto toQImage = [](const fl::platform::ResourceImage& image) {
        QImage picture(image.width, image.height, QImage::Format_ARGB32);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(picture.scanLine(y), image.pixels.data() + size_t(y) * size_t(image.width),
                        size_t(image.width) * 4);
        return picture;
    };
    const QImage largest = toQImage(images.back());  // smallest first
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "fl_iconexport: bad size \"%s\"\n", argv[i]);
            return 2;
        }
        QImage picture;
        for (const auto& image : images)
            if (image.width == size && image.height == size) picture = toQImage(image);
        if (picture.isNull())
            picture = largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const std::string folder = std::string(argv[2]) + "/hicolor/" + std::to_string(size) + "x" +
                                   std::to_string(size) + "/apps";
        const std::string path = folder + "/foliant.png";
        if (std::system(("mkdir -p '" + folder + "'").c_str()) != 0 || !picture.save(QString::fromStdString(path), "PNG")) {
            std::fprintf(stderr, "fl_iconexport: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
