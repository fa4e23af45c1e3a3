// Colours, fonts and drawing helpers shared by the resource artwork.
#pragma once

#include "tools/resbuild/RecipeReader.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <string>

namespace fl::resbuild::paint {

// The theme: warm paper, a deep green-teal like book cloth, and a terracotta accent.
namespace colour {
inline const QColor kPaper{0xF4, 0xEF, 0xE6};
inline const QColor kPaperLight{0xF8, 0xF4, 0xEC};
inline const QColor kPaperDeep{0xEC, 0xE4, 0xD6};
inline const QColor kCard{0xFF, 0xFD, 0xF8};
inline const QColor kLine{0xD5, 0xC9, 0xB6};
inline const QColor kInk{0x3B, 0x35, 0x30};
inline const QColor kInkSoft{0x86, 0x7A, 0x6E};
inline const QColor kTeal{0x2E, 0x6B, 0x62};
inline const QColor kTealLight{0x3F, 0x84, 0x79};
inline const QColor kTealDark{0x1F, 0x4F, 0x48};
inline const QColor kTealPale{0xE2, 0xEE, 0xEA};
inline const QColor kTealMist{0xEE, 0xF6, 0xF3};
inline const QColor kAccent{0xC8, 0x64, 0x3B};
inline const QColor kAccentLight{0xDC, 0x86, 0x5E};
inline const QColor kAccentDark{0xA5, 0x4B, 0x28};
inline const QColor kGold{0xE0, 0xB0, 0x4E};
}  // namespace colour

// The Japanese user-interface faces; resbuild refuses to run without them.
QFont Gothic(qreal pixelSize);
QFont Mincho(qreal pixelSize);
// The largest size from startPx down to minPx at which text fits into maxWidth.
QFont FitFont(QFont font, const QString& text, qreal maxWidth, qreal minPx);

QString Utf8(const std::string& s);
QPainterPath Rounded(const QRectF& r, qreal radius);
void FillGradient(QPainter& p, const QPainterPath& path, QColor top, QColor bottom);
// Text centred vertically on the line y (its optical middle), starting at x or centred on it.
void TextAt(QPainter& p, const QFont& font, const QColor& colour, const QString& text, qreal x,
            qreal centreY, bool centreX = false);
// Fine paper grain: every pixel moved by a small deterministic amount.
void AddGrain(QImage& img, int amplitude, uint32_t seed);
// A soft drop shadow under a shape.
void Shadow(QPainter& p, const QPainterPath& shape, qreal dy, int alpha);

// Line drawings on a 24-unit grid scaled into box (Glyphs.cpp): photo, trash, rotate, crop,
// undo, text, spine, layers, save, cover, pages, send, home, new, open, palette, picture,
// layout, check, bell, help, min, max, restore, close, next-arrow.
bool HasGlyph(const std::string& name);
void DrawGlyph(QPainter& p, const std::string& name, const QRectF& box, const QColor& ink,
               qreal strokePx);

// The application's book symbol, also used by the icon and the logos (Scenes.cpp).
void DrawBookSymbol(QPainter& p, const QRectF& box);
// A small made-up photograph (landscapes in a few variants).
void DrawScenery(QPainter& p, const QRectF& box, int variant);
// Large pictures: screen and dialog backgrounds, logos, still picture, splash, strip pieces.
// False when the look is unknown.
bool DrawPicture(QImage& img, const ImageRecipe& recipe);

}  // namespace fl::resbuild::paint
