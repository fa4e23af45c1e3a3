// The rules of the book dialogs that need no window: what a typed name, angle or setting
// turns into, which message refuses it, and the sizes the dialogs take. The dialogs call
// these; the tests check them by table.
#pragma once

#include "editor/CanvasPage.h"
#include "imaging/Geometry.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace fl::ui {

// ---- Save dialog ------------------------------------------------------------------------

// Characters a book name may not hold.
inline constexpr char16_t kForbiddenNameCharacters[] = u"\\/:*?\"<>|";
// The longest path (in bytes of the file system's encoding) a saved book may have, less one
// for the separator between folder and name.
inline constexpr size_t kMaxBookPath = 254;

// The typed name trimmed at both ends and given the project extension (unless it ends with
// it already, compared exactly). Returns 0, or the message that refuses it: 6004 for an empty
// name, 6005 for one with a forbidden character.
uint32_t CheckSaveName(const QString& typed, const QString& extension, QString& fileName);
// Whether a name is too long for the book folder: longer than 254 less the folder's length,
// both counted in bytes of the file system's encoding (UTF-8).
bool SaveNameTooLong(const QString& fileName, const std::string& folder);

// ---- Rotate dialog ----------------------------------------------------------------------

// The angle of the typed text: a leading "-" negates the decimal value of the rest. False for
// an empty text and a lone "-".
bool ParseRotateAngle(const QString& text, int& angle);

// ---- Options dialog ---------------------------------------------------------------------

// The grid interval the slider shows for the stored GRIDINTERVAL: itself in 1..400, else 1.
int GridIntervalShown(int stored);
// The page-turn steps the scroll bar shows for the stored ANICOUNT: limited to 1..100.
int AnimationCountShown(int stored);
// The proxy address check: 0 valid, 2 empty (blanks at both ends do not count).
int ValidateProxyAddress(const QString& address);
// The message of a failed port check (PortCheck 2, 3, 4); 0 for a valid port.
uint32_t ProxyPortMessage(int portCheck);

// ---- Page-count dialog ------------------------------------------------------------------

// The format chosen by button 0, 1 or 2 (12, 20, 28 pages) for a book of format `current`:
// the same size, that page count. -1 for an index outside 0..8 or a button outside 0..2.
int PageCountChoice(int current, int button);
// The background bitmap of the dialog for the size of format `current`.
uint32_t PageCountBitmap(int current);

// ---- Background-picture and auto-layout dialogs -----------------------------------------

// Positions the background dialogs are opened with.
enum BackgroundPosition { kPositionCover = 0, kPositionFirst = 1, kPositionMiddle = 2, kPositionLast = 3 };
// The thumbnail cell of the background pictures: 400 x 400 for the cover, 65 x 65 for pages.
Size PictureCellSize(int position);
// The thumbnail cell of the layouts.
inline constexpr Size kLayoutCellSize{200, 200};
// The position of the current spread: 1 on the first, 3 on the last, 2 otherwise.
int SpreadPosition(int spreadIndex, int spreadCount);

// ---- Trim dialog ------------------------------------------------------------------------

// The trim view: 520 x 390 for a picture at least as wide as high, else 390 x 520.
Size TrimViewSize(int imageWidth, int imageHeight);
// The height of the band above the trim view.
inline constexpr int kTrimBand = 29;
// The smallest crop box in view pixels: the photo's smallest size (page units) at the scale
// between the crop box in the view and the photo's visible rectangle on the page, rounded up.
Size TrimMinimumInView(const TrimSource& source, const Rect& boxInView);

}  // namespace fl::ui
