// The library's string tables.
#include "portico/PorticoStrings.h"

#include <cstdlib>
#include <cstring>

namespace fl::portico {

namespace {

// One string number with its Japanese and English texts. LoadString scans the rows from the top,
// so if a number appeared twice only its first row would ever be returned.
struct Row {
    int id;
    const char* japanese;
    const char* english;
};

// clang-format off
constexpr Row kStrings[] = {
    {kStrLanguage, "ja", "en"},
    {kStrQuestion, "質問", "Question"},
    {kStrInformationCaption, "情報", "Information"},
    {kStrWarning, "警告", "Warning"},
    {kStrError, "エラー", "Error"},
    {kStrConfirmCancel, "ダウンロードを中止してよろしいですか。", "Do you wish to cancel download?"},
    {kStrDownloading, "ダウンロード中...", "Downloading..."},
    {kStrSearching, "アップデータを検索中...", "Searching for updata..."},
    {kStrClickToCancel, "クリックで中止　しばらくお待ち下さい", "Click to cancel   Please wait.."},
    {kStrLatest, "現在使用してるアプリケーションは、最新バージョンです。\nアップデートの必要はありません。",
     "The application you are currently using is the latest version. \n There is no need to update."},
    {kStrUpdateFound, "アップデータが見つかりました。\n\n%s\n\nアップデートを行ってもよろしいですか。",
     "Updata was found. \n\n%s\n\n Do you wish to update?"},
    {kStrConnectQuestion,
     "アップデータ取得機能をご使用になるには、インターネットに接続する必要があります。\n"
     "インターネット接続を行ってもよろしいですか。",
     "You need to be connected to the Internet to get updata. \n Do you wish to get connected now?"},
    {kStrConnectFailed, "インターネットへの接続に失敗しました。", "Failed to connect to the Internet."},
    {kStrNoInformation, "\n\n\n\n\n　　　　　　　新しいお知らせはありません",
     "\n\n\n\n\n           There are no new notifications."},
    {kStrInformation, "情報", "Information"},
    {kStrNext, "次へ", "Next"},
    {kStrPrevious, "前へ", "Previous"},
    {kStrToggleList, "リスト表示切り替え", "Show/Hide Panel"},
    {kStrSettings, "設定", "Settings"},
    {kStrLink, "リンクを開く", "Open link"},
    {kStrClose, "閉じる", "Close"},
    {kStrInformationList, "お知らせの一覧", "List of notifications"},
    {1000, "原因不明のエラーが発生しました。", "An error of unknown cause has occurred."},
    {1020, "インターネットに接続できないため、直前の操作に失敗しました。",
     "Failed to perform the previous operation due to failure to connect to the Internet."},
    {1030, "サーバエラーのため、直前の操作に失敗しました。",
     "Failed to perform the previous operation due to a server error."},
    {1040, "サーバより受信したデータに誤りがあるため、直前の操作に失敗しました。",
     "Failed to perform the previous operation due an error in the data received from the server."},
    {20001, "インターネットに接続することができませんでした。", "Failed to connect to the Internet"},
    {20002, "サーバへの接続に失敗しました。\nサーバが停止している可能性があります。\n",
     "Failed to connect to the server. \n The server may be down. \n"},
    {20003, "インターネットが切断されたか、サーバへの要求が拒否されました。",
     "Either the Internet has been disconnected, or request to the server has been denied."},
    {20004, "サーバが見つかりません。", "The server could not be found."},
    {20005, "サーバが見つかりません。", "The server could not be found."},
    {kStrOptionsFile, "zedu.dat", "zedu.dat"},
    {kStrMenuNewArrival, "新着情報を自動的に表示する", "Show new information automatically"},
    {kStrMenuAutoFetch, "情報を自動的に取得する", "Get information automatically"},
};
// clang-format on

}  // namespace

// The four variables are checked in this order, and the first one that is set and non-empty
// decides alone. For example, with LC_ALL="en_US.UTF-8" and LANG="ja_JP.UTF-8", LC_ALL wins and
// the table is English. If none of them is set, English applies.
StringTable CurrentStringTable() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // Unset and empty variables are skipped, so an empty LC_ALL does not force English over a
        // Japanese LANG.
        if (!value || !*value) continue;
        // Only the first two characters count: "ja", "ja_JP" and "japanese" all choose Japanese,
        // and any other value chooses English.
        return std::strncmp(value, "ja", 2) == 0 ? StringTable::kJapanese : StringTable::kEnglish;
    }
    return StringTable::kEnglish;
}

// A linear search over the rows. A number with no row, such as 1010, gives an empty string, and
// callers see the same empty string for a missing entry as they would for an empty text.
std::string LoadString(int id, StringTable table) {
    for (const Row& row : kStrings) {
        if (row.id == id) return table == StringTable::kJapanese ? row.japanese : row.english;
    }
    return {};
}

// The language is looked up again on every call, so a change to the environment between two calls
// can switch the table used.
std::string LoadString(int id) { return LoadString(id, CurrentStringTable()); }

}  // namespace fl::portico
