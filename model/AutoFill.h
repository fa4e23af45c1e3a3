// AutoFill: a book filled from a folder of photos. The photos are taken in the order they
// were shot (the Exif date, else the file's time, then the name) and placed surface by
// surface: the first on the cover, the rest spread by spread into the frames of a layout of
// the catalogue, chosen for each spread so that the photos share out over the spreads left,
// every page gets a frame of its own where the catalogue has such a layout, and as many
// photos as possible land in frames of their own orientation (portrait in portrait).
//
// Only surfaces without a photo are filled; what the user placed stays. Photos that find
// no frame are counted as left out.
//
//   std::vector<FolderPhoto> photos = ListFolderPhotos("/home/me/Pictures/trip");
//   AutoFillReport report = AutoFillBook(book, photos, programFolder, context);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/PhotoContext.h"
#include "imaging/Geometry.h"

namespace fl {

class CBook;
class CanvasPage;

struct FolderPhoto {
    std::string path;
    std::string date;  // "YYYY:MM:DD HH:MM:SS", from Exif or the file's time
    Size size;         // upright pixels, from the header
    bool Portrait() const { return size.height > size.width; }
};

// The JPEG and BMP files directly in the folder (told by their first bytes, whatever their
// names), oldest first; files of equal dates in the byte order of their names.
std::vector<FolderPhoto> ListFolderPhotos(const std::string& folder);

// The same for chosen files: those that are JPEG or BMP pictures, oldest first.
std::vector<FolderPhoto> PhotosInDateOrder(const std::vector<std::string>& paths);

// The size of a picture file from its header; {0, 0} for anything else.
Size PictureFileSize(const std::string& path);

struct AutoFillReport {
    int placed = 0;      // photos put into frames
    int leftOut = 0;     // photos for which no frame was left
    int unreadable = 0;  // files that could not be loaded
    int portraitInLandscape = 0;  // portrait photos in landscape frames
    int landscapeInPortrait = 0;  // landscape photos in portrait frames
    std::vector<int> spreads;  // indexes of the spreads filled
    bool cover = false;        // the cover was filled
};

// Called after each surface with the number of surfaces done and to do; false stops the
// fill there (what is filled stays, and the photos not reached count as left out).
using AutoFillStep = std::function<bool(int done, int total)>;

// Fills the book's empty cover and empty spreads. programFolder holds the "Layout" folder;
// photos are copied into the context's temporary folder as the editor places them.
AutoFillReport AutoFillBook(CBook& book, const std::vector<FolderPhoto>& photos, const std::string& programFolder,
                            const PhotoContext& context, const AutoFillStep& step = {});

// AutoFillBook as the editor's command: the photos are placed with the editors' photo
// context, and the whole fill is one undo step.
AutoFillReport AutoFillBookAsOneStep(CBook& book, const std::vector<FolderPhoto>& photos,
                                     const std::string& programFolder, const AutoFillStep& step = {});

// Fills one surface with photos[first ...] into the frames of a layout: those loaded are
// appended to the page and fitted into the frames; returns how many photos were used
// (loaded or not). For the editor's own commands and the tests.
int FillSurface(CanvasPage& page, const std::vector<Rect>& frames, const std::vector<FolderPhoto>& photos,
                size_t first, const PhotoContext& context, AutoFillReport& report);

}  // namespace fl
