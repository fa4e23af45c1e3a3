// The faces the text dialog offers: the scalable fonts installed (fontconfig's list through
// Qt's font database), Japanese faces first, together with the face names that the program's
// alias file maps onto installed fonts ("ＭＳ ゴシック" and the like, which books made on
// other systems carry). Only names that a font record can hold are offered: code page 932,
// at most 30 bytes, so that the vertical-writing "@" still fits.
#pragma once

#include <QString>

#include <vector>

namespace fl::ui {

struct FaceEntry {
    QString name;    // the face name shown and stored
    QString family;  // the installed family that draws it
    bool japanese = false;
    bool operator==(const FaceEntry&) const = default;
};

struct InstalledFamily {
    QString family;
    bool scalable = false;
    bool japanese = false;
};

struct FaceAlias {
    QString alias;
    QString target;
    bool operator==(const FaceAlias&) const = default;
};

// Whether a font record can hold the face name (with room for a leading "@").
bool UsableFaceName(const QString& name);

// The offered faces: the Japanese ones first, then the others. Each group starts with the
// aliases whose target family is installed and scalable (in the order of the alias file) and
// goes on with the installed families, sorted by name. Non-scalable families, unusable names
// and repeated names are left out.
std::vector<FaceEntry> BuildFaceList(const std::vector<InstalledFamily>& installed,
                                     const std::vector<FaceAlias>& aliases);

// The family aliases of a fontconfig file as the program writes it (a <match> with a family
// <test> and a family <edit>). Empty when the file is missing or not of that shape.
std::vector<FaceAlias> ReadFaceAliases(const QString& path);

// The families of the font database.
std::vector<InstalledFamily> InstalledFamilies();

}  // namespace fl::ui
