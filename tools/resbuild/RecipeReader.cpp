// Reading the recipe files of resources/.
#include "tools/resbuild/RecipeReader.h"

#include <fstream>
#include <set>
#include <sstream>

namespace fl::resbuild {

namespace {

using platform::AcceleratorEntry;
using platform::MenuItem;

struct Line {
    // One-based line number, used only in error messages.
    int number;
    std::string text;
};

bool ReadLines(const std::string& path, std::vector<Line>* lines, std::string* error) {
    // Lines are appended to *lines without clearing it. One trailing \r is stripped so CRLF files
    // read the same, and a last line without a newline is still read.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        lines->push_back({number, text});
    }
    return true;
}

// Sets the message and returns false, so a reader can fail in a single return statement.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

std::string Trim(const std::string& s) {
    // Only spaces and tabs count as blanks; an all-blank string gives "".
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool IsBlankOrComment(const std::string& s) {
    std::string t = Trim(s);
    return t.empty() || t[0] == '#';
}

// Splits a line into words; "quoted text" is one word; a # outside quotes ends the line.
bool SplitWords(const std::string& s, std::vector<std::string>* words) {
    // Quotes may sit inside a word and are removed: ab"c d"e gives the one word abc de, and ""
    // gives an empty word. A # ends the line only where a word would start, so a#b stays one word.
    // On an unclosed quote, words already found stay in *words.
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        if (s[i] == '#') break;
        std::string word;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') {
            if (s[i] != '"') {
                word += s[i++];
                continue;
            }
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) return false;
            word += s.substr(i + 1, close - i - 1);
            i = close + 1;
        }
        words->push_back(word);
    }
    return true;
}

bool ParseNumber(const std::string& s, uint32_t* value) {
    if (s.empty()) return false;
    try {
        size_t used = 0;
        // Base 0 takes 0x as hex and a leading 0 as octal, so "010" reads as 8. Text after the
        // number fails the used check, and stoul's exceptions for no digits or overflow become
        // false.
        unsigned long v = std::stoul(s, &used, 0);
        if (used != s.size() || v > 0xFFFFFFFFul) return false;
        *value = static_cast<uint32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool ParseSize(const std::string& s, int* w, int* h) {
    // The first 'x' splits width from height, so "640x480" gives 640 by 480, while a hex width
    // such as 0x10x20 splits at "0" and fails. Both sides must lie in 1..4096.
    size_t x = s.find('x');
    uint32_t a, b;
    if (x == std::string::npos || !ParseNumber(s.substr(0, x), &a) ||
        !ParseNumber(s.substr(x + 1), &b) || a < 1 || b < 1 || a > 4096 || b > 4096) {
        return false;
    }
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

std::string Where(const std::string& file, int line) {
    // Gives "file:line", the prefix of every error message.
    return file + ":" + std::to_string(line);
}

// strings.tsv: ID, a tab, the text with \n, \t and \\ escapes.
bool ReadStrings(const std::string& folder, Recipes* r, std::string* error) {
    std::vector<Line> lines;
    if (!ReadLines(folder + "/strings.tsv", &lines, error)) return false;
    std::set<uint32_t> seen;
    for (const auto& line : lines) {
        if (IsBlankOrComment(line.text)) continue;
        // The ID runs up to the first tab only; later tabs belong to the text.
        size_t tab = line.text.find('\t');
        StringRecipe s;
        if (tab == std::string::npos || !ParseNumber(line.text.substr(0, tab), &s.id)) {
            *error = Where("strings.tsv", line.number) + ": expected ID, tab, text";
            return false;
        }
        // A repeated ID stops the whole read rather than overriding the earlier text.
        if (!seen.insert(s.id).second) {
            *error = Where("strings.tsv", line.number) + ": string " + std::to_string(s.id) + " twice";
            return false;
        }
        s.text = Unescape(line.text.substr(tab + 1));
        r->strings.push_back(std::move(s));
    }
    return true;
}

// menus.txt: "menu ID", then "popup LABEL" ... "end", "item COMMAND LABEL [grayed]",
// "separator", and "end" closing the menu.
bool ReadMenus(const std::string& folder, Recipes* r, std::string* error) {
    std::vector<Line> lines;
    if (!ReadLines(folder + "/menus.txt", &lines, error)) return false;
    // Stack of the item lists being filled: the menu's own list at the bottom, then one per open
    // popup. "menu" is accepted only when the stack is empty.
    std::vector<std::vector<MenuItem>*> open;  // innermost last
    MenuRecipe current;
    for (const auto& line : lines) {
        std::vector<std::string> w;
        std::string where = Where("menus.txt", line.number);
        if (!SplitWords(line.text, &w)) return Fail(error, where + ": unclosed quote");
        if (w.empty()) continue;
        if (w[0] == "menu" && open.empty() && w.size() == 2 && ParseNumber(w[1], &current.id)) {
            // current is reused for every menu, so its items are cleared and its ID has just been
            // parsed into it.
            current.menu.items.clear();
            open.push_back(&current.menu.items);
            continue;
        }
        if (open.empty()) return Fail(error, where + ": expected \"menu ID\"");
        MenuItem item;
        if (w[0] == "end" && w.size() == 1) {
            open.pop_back();
            // The menu is copied into the recipes only when the outermost end empties the stack.
            if (open.empty()) r->menus.push_back(current);
            continue;
        }
        if (w[0] == "separator" && w.size() == 1) {
            item.type = MenuItem::Type::Separator;
            open.back()->push_back(item);
            continue;
        }
        if (w[0] == "popup" && w.size() == 2) {
            item.type = MenuItem::Type::Popup;
            item.label = w[1];
            open.back()->push_back(item);
            // This points into the item just pushed. It stays valid because items go only to
            // open.back(), so the parent list gets no more push_back until this popup's end pops
            // it.
            open.push_back(&open.back()->back().items);
            continue;
        }
        if (w[0] == "item" && (w.size() == 3 || (w.size() == 4 && w[3] == "grayed")) &&
            ParseNumber(w[1], &item.command)) {
            item.label = Unescape(w[2]);
            item.grayed = w.size() == 4;
            open.back()->push_back(item);
            continue;
        }
        // Anything else fails here, including end, separator or popup with extra words, and an
        // item whose command is not a number.
        return Fail(error, where + ": cannot read \"" + Trim(line.text) + "\"");
    }
    if (!open.empty()) return Fail(error, "menus.txt: a menu is not closed with \"end\"");
    return true;
}

// Windows virtual-key codes of the key names the tables use.
bool KeyCode(const std::string& name, uint16_t* key) {
    // Names are case-sensitive. The single-character rule accepts only upper-case letters and
    // digits, using their ASCII codes.
    static const std::map<std::string, uint16_t> kNamed = {
        {"Back", 0x08},   {"Tab", 0x09},    {"Return", 0x0D}, {"Escape", 0x1B}, {"Space", 0x20},
        {"PageUp", 0x21}, {"PageDown", 0x22}, {"End", 0x23},  {"Home", 0x24},   {"Left", 0x25},
        {"Up", 0x26},     {"Right", 0x27},  {"Down", 0x28},   {"Insert", 0x2D}, {"Delete", 0x2E},
    };
    if (auto it = kNamed.find(name); it != kNamed.end()) {
        *key = it->second;
        return true;
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        *key = static_cast<uint16_t>(name[0]);
        return true;
    }
    uint32_t f;
    // F1 to F24 map to 0x70 to 0x87, so F5 gives 0x74. A bare "F" fails the length check.
    if (name.size() >= 2 && name[0] == 'F' && ParseNumber(name.substr(1), &f) && f >= 1 && f <= 24) {
        *key = static_cast<uint16_t>(0x70 + f - 1);
        return true;
    }
    return false;
}

// accelerators.txt: "table ID", lines "Ctrl+Shift+KEY COMMAND", "end".
bool ReadAccelerators(const std::string& folder, Recipes* r, std::string* error) {
    std::vector<Line> lines;
    if (!ReadLines(folder + "/accelerators.txt", &lines, error)) return false;
    // Points at the last table in r->accelerators. It stays valid because a new table, the only
    // other push_back there, is accepted only while this is null.
    AcceleratorRecipe* table = nullptr;
    for (const auto& line : lines) {
        std::vector<std::string> w;
        std::string where = Where("accelerators.txt", line.number);
        if (!SplitWords(line.text, &w)) return Fail(error, where + ": unclosed quote");
        if (w.empty()) continue;
        uint32_t number;
        if (!table && w.size() == 2 && w[0] == "table" && ParseNumber(w[1], &number)) {
            r->accelerators.push_back({number, {}});
            table = &r->accelerators.back();
            continue;
        }
        if (table && w.size() == 1 && w[0] == "end") {
            if (table->entries.empty()) return Fail(error, where + ": empty table");
            table = nullptr;
            continue;
        }
        // The command must fit the 16-bit field of AcceleratorEntry.
        if (!table || w.size() != 2 || !ParseNumber(w[1], &number) || number > 0xFFFF) {
            return Fail(error, where + ": expected \"KEYS COMMAND\" inside a table");
        }
        AcceleratorEntry e;
        // Every entry is flagged as a virtual key; the modifiers are OR-ed in below.
        e.flags = platform::kAccelVirtKey;
        e.command = static_cast<uint16_t>(number);
        std::stringstream keys(w[0]);
        std::string part;
        std::vector<std::string> parts;
        while (std::getline(keys, part, '+')) parts.push_back(part);
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            if (parts[i] == "Ctrl") e.flags |= platform::kAccelControl;
            else if (parts[i] == "Shift") e.flags |= platform::kAccelShift;
            else if (parts[i] == "Alt") e.flags |= platform::kAccelAlt;
            else return Fail(error, where + ": unknown modifier " + parts[i]);
        }
        if (parts.empty() || !KeyCode(parts.back(), &e.key)) {
            return Fail(error, where + ": unknown key in " + w[0]);
        }
        table->entries.push_back(e);
    }
    if (table) return Fail(error, "accelerators.txt: a table is not closed with \"end\"");
    return true;
}

// images.txt: KIND IDS SIZE LOOK [key=value ...].
bool ReadImages(const std::string& folder, Recipes* r, std::string* error) {
    std::vector<Line> lines;
    if (!ReadLines(folder + "/images.txt", &lines, error)) return false;
    for (const auto& line : lines) {
        std::vector<std::string> w;
        std::string where = Where("images.txt", line.number);
        if (!SplitWords(line.text, &w)) return Fail(error, where + ": unclosed quote");
        // SplitWords stops at #, so comment lines arrive here as no words and are skipped with
        // blank lines.
        if (w.empty()) continue;
        if (w.size() < 4) return Fail(error, where + ": expected KIND IDS SIZE LOOK");
        ImageRecipe img;
        img.kind = w[0];
        img.look = w[3];
        img.where = where;
        static const std::set<std::string> kKinds = {"picture", "button", "cursor", "icon", "jpeg"};
        if (!kKinds.count(img.kind)) return Fail(error, where + ": unknown kind " + img.kind);

        if (img.kind == "jpeg") {
            // A jpeg's second word is a name and its ID list stays empty.
            img.name = w[1];
        } else {
            std::stringstream ids(w[1]);
            std::string part;
            // IDs are comma-separated, and an empty part such as the middle of "1,,2" fails as a
            // bad ID.
            while (std::getline(ids, part, ',')) {
                uint32_t id;
                if (!ParseNumber(part, &id)) return Fail(error, where + ": bad ID " + part);
                img.ids.push_back(id);
            }
            // A button needs exactly three IDs, as in "1,2,3"; picture, cursor and icon need one.
            size_t want = img.kind == "button" ? 3 : 1;
            if (img.ids.size() != want) {
                return Fail(error, where + ": " + img.kind + " takes " + std::to_string(want) + " ID(s)");
            }
        }

        if (img.kind == "icon") {
            // An icon's third word lists square sizes such as "16,32,48", each 8 to 256; its width
            // and height stay unset.
            std::stringstream sizes(w[2]);
            std::string part;
            while (std::getline(sizes, part, ',')) {
                uint32_t s;
                if (!ParseNumber(part, &s) || s < 8 || s > 256) {
                    return Fail(error, where + ": bad icon size " + part);
                }
                img.sizes.push_back(static_cast<int>(s));
            }
        } else if (!ParseSize(w[2], &img.width, &img.height)) {
            return Fail(error, where + ": bad size " + w[2]);
        }

        for (size_t i = 4; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                return Fail(error, where + ": expected key=value, got " + w[i]);
            }
            // The key is the text before the first '=', and the value may contain more '=' signs.
            // A repeated key overwrites the earlier value.
            img.options[w[i].substr(0, eq)] = Unescape(w[i].substr(eq + 1));
        }
        r->images.push_back(std::move(img));
    }
    return true;
}

}  // namespace

bool ReadRecipes(const std::string& folder, Recipes* recipes, std::string* error) {
    // The files are read in this fixed order and reading stops at the first failure, leaving
    // *recipes partly filled and *error set by the failing reader.
    return ReadStrings(folder, recipes, error) && ReadMenus(folder, recipes, error) &&
           ReadAccelerators(folder, recipes, error) && ReadImages(folder, recipes, error);
}

}  // namespace fl::resbuild
