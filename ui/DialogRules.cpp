// Rules of the book dialogs.
#include "ui/DialogRules.h"

#include "resources/resource_ids.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fl::ui {

uint32_t CheckSaveName(const QString& typed, const QString& extension, QString& fileName) {
    QString name = typed.trimmed();
    if (name.isEmpty()) return res::kStrNameEmpty;
    for (const QChar c : name) {
        // The length leaves out the array's terminating zero, so only the listed characters are
        // refused.
        if (std::char_traits<char16_t>::find(kForbiddenNameCharacters, std::size(kForbiddenNameCharacters) - 1,
                                             c.unicode()))
            return res::kStrNameBadCharacters;
    }
    // The name is trimmed before the extension test, so "  Trip " with ".ext" becomes "Trip.ext";
    // fileName is written only when 0 is returned.
    if (!name.endsWith(extension, Qt::CaseSensitive)) name += extension;
    fileName = name;
    return 0;
}

bool SaveNameTooLong(const QString& fileName, const std::string& folder) {
    const size_t name = size_t(fileName.toUtf8().size());
    // Tested first so that the subtraction below cannot wrap around in size_t; a 200-byte folder
    // leaves room for names of up to 54 bytes.
    if (folder.size() >= kMaxBookPath) return true;
    return name > kMaxBookPath - folder.size();
}

bool ParseRotateAngle(const QString& text, int& angle) {
    if (text.isEmpty() || text == QLatin1String("-")) return false;
    const bool negative = text.front() == QLatin1Char('-');
    // The decimal value of the digits as far as they go, kept within int.
    int64_t value = 0;
    // Reading stops at the first non-digit, so "12a" gives 12 and "abc" gives 0, both accepted;
    // the clamp holds long inputs at 2147483647, or -2147483647 when negated.
    for (qsizetype i = negative ? 1 : 0; i < text.size() && text[i].isDigit(); ++i) {
        value = std::min<int64_t>(value * 10 + text[i].digitValue(), std::numeric_limits<int>::max());
    }
    angle = static_cast<int>(negative ? -value : value);
    return true;
}

// Out-of-range values such as 0 or 500 show as 1.
int GridIntervalShown(int stored) { return stored >= 1 && stored <= 400 ? stored : 1; }

int AnimationCountShown(int stored) { return std::clamp(stored, 1, 100); }

int ValidateProxyAddress(const QString& address) { return address.trimmed().isEmpty() ? 2 : 0; }

uint32_t ProxyPortMessage(int portCheck) {
    switch (portCheck) {
        case 2: return res::kStrProxyPortEmpty;
        case 3: return res::kStrProxyPortNotNumber;
        case 4: return res::kStrProxyPortTooLarge;
        default: return 0;
    }
}

int PageCountChoice(int current, int button) {
    if (current < 0 || current > 8 || button < 0 || button > 2) return -1;
    // Formats come in groups of three per size: current / 3 * 3 is the group's first, and the
    // button picks within it, so format 4 with button 2 gives 5.
    return current / 3 * 3 + button;
}

uint32_t PageCountBitmap(int current) {
    if (current >= 3 && current <= 5) return res::kBmpPageCountA5W;
    if (current >= 6 && current <= 8) return res::kBmpPageCountB5Q;
    // Formats 0..2, and any value outside 0..8, get the first bitmap.
    return res::kBmpPageCountA4S;
}

Size PictureCellSize(int position) { return position == kPositionCover ? Size{400, 400} : Size{65, 65}; }

int SpreadPosition(int spreadIndex, int spreadCount) {
    // The tests run in this order, so a single spread (index 0, count 1) counts as first, and an
    // index past the end counts as last.
    if (spreadIndex <= 0) return kPositionFirst;
    if (spreadIndex >= spreadCount - 1) return kPositionLast;
    return kPositionMiddle;
}

Size TrimViewSize(int imageWidth, int imageHeight) {
    return imageWidth >= imageHeight ? Size{520, 390} : Size{390, 520};
}

Size TrimMinimumInView(const TrimSource& source, const Rect& boxInView) {
    auto scaled = [](int minimum, int view, int page) {
        // A zero or negative size leaves the minimum unscaled instead of dividing by zero.
        if (page <= 0 || view <= 0) return minimum;
        // For example, minimum 100 with a 250-pixel box over a 520-unit visible side gives
        // ceil(48.08) = 49.
        return static_cast<int>(std::ceil(double(minimum) * view / page));
    };
    return {scaled(source.minimum.width, boxInView.Width(), source.visible.Width()),
            scaled(source.minimum.height, boxInView.Height(), source.visible.Height())};
}

}  // namespace fl::ui
