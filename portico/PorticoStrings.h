// The library's own message strings, in a Japanese and an English table. The table follows
// the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: "ja..." chooses Japanese);
// string 2 is the table's language tag, which also chooses the set of service addresses.
#pragma once

#include <string>

namespace fl::portico {

enum class StringTable { kJapanese, kEnglish };

// The table of the current user's language.
StringTable CurrentStringTable();
// Empty when the table has no string of that number.
std::string LoadString(int id, StringTable table);
std::string LoadString(int id);

// String numbers.
enum StringId : int {
    kStrLanguage = 2,
    kStrQuestion = 50,
    kStrInformationCaption = 51,
    kStrWarning = 52,
    kStrError = 53,
    kStrConfirmCancel = 100,
    kStrDownloading = 102,
    kStrSearching = 103,
    kStrClickToCancel = 104,
    kStrLatest = 105,
    kStrUpdateFound = 106,
    kStrConnectQuestion = 131,
    kStrConnectFailed = 132,
    kStrNoInformation = 200,
    kStrInformation = 250,
    kStrNext = 251,
    kStrPrevious = 252,
    kStrToggleList = 253,
    kStrSettings = 254,
    kStrLink = 255,
    kStrClose = 256,
    kStrInformationList = 257,
    kStrOptionsFile = 30000,
    kStrMenuNewArrival = 32772,
    kStrMenuAutoFetch = 32773,
};

}  // namespace fl::portico
