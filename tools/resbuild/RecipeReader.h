// Reading the recipe files of resources/: strings, menus, accelerator tables and images.
#pragma once

#include "platform/resource_module.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fl::resbuild {

struct StringRecipe {
    uint32_t id = 0;
    std::string text;  // UTF-8, escapes resolved
};

struct MenuRecipe {
    uint32_t id = 0;
    platform::Menu menu;
};

struct AcceleratorRecipe {
    uint32_t id = 0;
    std::vector<platform::AcceleratorEntry> entries;
};

// One line of images.txt: what to draw, under which IDs, how large and in which look.
struct ImageRecipe {
    std::string kind;             // picture, button, cursor, icon or jpeg
    std::vector<uint32_t> ids;    // button: normal, pressed, hover
    std::string name;             // jpeg: the resource name
    int width = 0;
    int height = 0;
    std::vector<int> sizes;       // icon: the square sizes
    std::string look;
    std::map<std::string, std::string> options;
    std::string where;            // "images.txt:12", for messages

    std::string Option(const std::string& key, const std::string& fallback = "") const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

struct Recipes {
    std::vector<StringRecipe> strings;
    std::vector<MenuRecipe> menus;
    std::vector<AcceleratorRecipe> accelerators;
    std::vector<ImageRecipe> images;
};

// Reads strings.tsv, menus.txt, accelerators.txt and images.txt from a folder. On a mistake
// returns false with the file, line and reason in *error.
bool ReadRecipes(const std::string& folder, Recipes* recipes, std::string* error);

}  // namespace fl::resbuild
