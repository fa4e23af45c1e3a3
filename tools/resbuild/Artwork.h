// Drawing the images of images.txt and adding them to the catalogue.
#pragma once

#include "tools/resbuild/CatalogueWriter.h"
#include "tools/resbuild/RecipeReader.h"

#include <string>
#include <vector>

namespace fl::resbuild {

// Draws every image recipe (pictures first, so that buttons can be drawn over the picture
// they sit on) and adds bitmaps, cursors, icons and JPEG images to the writer. Needs a
// QGuiApplication. When previewDir is not empty, also writes each image there as a PNG.
bool RenderImages(const std::vector<ImageRecipe>& recipes, CatalogueWriter& writer,
                  const std::string& previewDir, std::string* error);

}  // namespace fl::resbuild
