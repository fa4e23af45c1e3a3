// The text dialog's list of faces.
#include "ui/FontFaceList.h"

#include "platform/codepage.h"

#include <QFile>
#include <QFontDatabase>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace fl::ui {

namespace {

// A font record holds 31 bytes of face name; vertical writing puts "@" before it.
constexpr size_t kMaxFaceBytes = 30;
// The largest alias file read.
constexpr qint64 kMaxAliasFileBytes = 256 * 1024;

// The sort is stable and ignores case, so names that differ only in case keep their input order.
void SortByName(std::vector<FaceEntry>& faces) {
    std::stable_sort(faces.begin(), faces.end(),
                     [](const FaceEntry& a, const FaceEntry& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
}

// The text of the next <string> element inside the current element.
QString ReadStringChild(QXmlStreamReader& xml) {
    // When several <string> children appear, the last one wins; with none, the text is empty.
    QString text;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("string")) text = xml.readElementText().trimmed();
        else xml.skipCurrentElement();
    }
    return text;
}

}  // namespace

bool UsableFaceName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('@'))) return false;
    // The name must convert to code page 932 and give 1 to 30 bytes with no NUL byte; a
    // 16-character name of double-byte characters is 32 bytes and is refused.
    const std::optional<std::string> cp932 = platform::Utf8ToCp932(name.toStdString());
    return cp932 && !cp932->empty() && cp932->size() <= kMaxFaceBytes && cp932->find('\0') == std::string::npos;
}

std::vector<FaceEntry> BuildFaceList(const std::vector<InstalledFamily>& installed,
                                     const std::vector<FaceAlias>& aliases) {
    std::vector<FaceEntry> japanese, others, aliased;
    QSet<QString> seen;
    // take remembers case-folded names, so only the first of "Arial" and "ARIAL" is kept. Because
    // aliases are taken before installed families, an alias hides an installed family of the same
    // name.
    auto take = [&seen](const QString& name) {
        const QString key = name.toCaseFolded();
        if (seen.contains(key)) return false;
        seen.insert(key);
        return true;
    };
    for (const FaceAlias& alias : aliases) {
        // The target is matched to a scalable installed family regardless of case; the first match
        // supplies the drawing family and the Japanese flag.
        const auto target = std::find_if(installed.begin(), installed.end(), [&](const InstalledFamily& f) {
            return f.scalable && f.family.compare(alias.target, Qt::CaseInsensitive) == 0;
        });
        if (target == installed.end() || !UsableFaceName(alias.alias) || !take(alias.alias)) continue;
        aliased.push_back({alias.alias, target->family, target->japanese});
    }
    for (const InstalledFamily& f : installed) {
        if (!f.scalable || !UsableFaceName(f.family) || !take(f.family)) continue;
        (f.japanese ? japanese : others).push_back({f.family, f.family, f.japanese});
    }
    SortByName(japanese);
    SortByName(others);
    // Each group of faces is led by the aliases that stand for faces of that group.
    std::vector<FaceEntry> list;
    // Two passes give the order Japanese aliases, Japanese families, other aliases, other
    // families.
    for (bool wanted : {true, false}) {
        for (const FaceEntry& e : aliased)
            if (e.japanese == wanted) list.push_back(e);
        for (const FaceEntry& e : wanted ? japanese : others) list.push_back(e);
    }
    return list;
}

std::vector<FaceAlias> ReadFaceAliases(const QString& path) {
    QFile file(path);
    // A file over the limit yields no aliases rather than a truncated read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAliasFileBytes) return {};
    QXmlStreamReader xml(file.read(kMaxAliasFileBytes));
    std::vector<FaceAlias> aliases;
    // The root element must be fontconfig, or nothing is read.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("fontconfig")) return {};
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("match")) {
            xml.skipCurrentElement();
            continue;
        }
        FaceAlias alias;
        while (xml.readNextStartElement()) {
            const bool family = xml.attributes().value(QLatin1String("name")) == QLatin1String("family");
            if (family && xml.name() == QLatin1String("test")) alias.alias = ReadStringChild(xml);
            else if (family && xml.name() == QLatin1String("edit")) alias.target = ReadStringChild(xml);
            else xml.skipCurrentElement();
        }
        if (!alias.alias.isEmpty() && !alias.target.isEmpty()) aliases.push_back(alias);
    }
    // Any XML error discards every alias, including those read before the error.
    if (xml.hasError()) return {};
    return aliases;
}

std::vector<InstalledFamily> InstalledFamilies() {
    std::vector<InstalledFamily> families;
    for (const QString& family : QFontDatabase::families()) {
        // A family is marked Japanese when its writing systems include Japanese.
        families.push_back({family, QFontDatabase::isScalable(family),
                            QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese)});
    }
    return families;
}

}  // namespace fl::ui
