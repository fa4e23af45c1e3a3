// The registry store on SQLite.
//
// Two tables: keys (id, parent, name, fold) and vals (key, name, fold, type, data). "fold" is
// the name upper-cased in ASCII; it makes names unique without regard to case and gives the
// enumeration order. The root is id 0 and has no row.
#include "platform/registry.h"

#include "platform/paths.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace fl::platform {

namespace {

// For up to five seconds, SQLite retries a database locked by another connection before a
// statement fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// Only a–z are folded; bytes 0x80 and above are left alone, so names that differ only in those
// bytes stay distinct.
std::string Fold(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// "A\\B" gives {"A", "B"}, and empty input gives no parts, which means the root. A leading or
// doubled backslash yields an empty part, which IsValidSubKeyName rejects.
std::vector<std::string_view> SplitPath(std::string_view key) {
    std::vector<std::string_view> parts;
    if (key.empty()) return parts;
    for (;;) {
        const size_t slash = key.find('\\');
        parts.push_back(key.substr(0, slash));
        if (slash == std::string_view::npos) return parts;
        key.remove_prefix(slash + 1);  // a trailing "\" leaves an empty, invalid name
    }
}

// A prepared statement that finalises itself.
class Statement {
public:
    // When prepare fails, stmt_ is null and Step returns SQLITE_ERROR. Callers that check Step
    // therefore also catch prepare errors.
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so binding a temporary such as Fold(part)
        // is sound.
        sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // This matters because vals.data is declared NOT NULL, so an empty value could not be stored
    // as NULL.
    void BindBlob(int i, const std::vector<uint8_t>& v) {
        // A zero-length blob is still a blob, not NULL.
        sqlite3_bind_blob(stmt_, i, v.empty() ? "" : static_cast<const void*>(v.data()), static_cast<int>(v.size()),
                          SQLITE_TRANSIENT);
    }
    int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string Text(int col) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, so
        // embedded NULs are kept.
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
    }
    std::vector<uint8_t> Blob(int col) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        const int n = sqlite3_column_bytes(stmt_, col);
        // SQLite returns a null pointer for a zero-length blob, which becomes an empty vector
        // here.
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool MakeFolders(const std::string& path) {
    // Every ancestor folder is created with mode 0700, but the last component is not, since it is
    // the database file. For "/h/u/.config/foliant/registry.sqlite3", the calls are "/h", "/h/u",
    // "/h/u/.config" and "/h/u/.config/foliant"; folders that already exist are accepted.
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

// Reading stops at the first NUL, which drops the terminator SetText appends.
std::string RegValue::Text() const {
    std::string text(data.begin(), data.end());
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

std::optional<uint32_t> RegValue::Number() const {
    if (data.size() < 4) return std::nullopt;
    // The first four bytes are read little-endian and any further bytes are ignored: {0x10, 0x27,
    // 0, 0} gives 10000.
    return uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 24;
}

std::string Registry::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        // Without a home folder, the store falls under /tmp/.config.
        base = HomeFolder().value_or("/tmp") + "/.config";
    }
    return base + "/foliant/registry.sqlite3";
}

Registry::Registry(const std::string& path) {
    // Any setup failure leaves db_ null. FindKey, CreateKeyLocked and BeginWrite then fail, so the
    // registry reports every call as failed.
    if (!MakeFolders(path)) return;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // UNIQUE (parent, fold) and PRIMARY KEY (key, fold) make names unique per parent without
    // regard to case. The INSERT OR IGNORE and INSERT OR REPLACE statements below rely on this.
    const bool ok = Exec("PRAGMA journal_mode=WAL") &&
                    Exec("CREATE TABLE IF NOT EXISTS keys (id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, "
                         "name TEXT NOT NULL, fold TEXT NOT NULL, UNIQUE (parent, fold))") &&
                    Exec("CREATE TABLE IF NOT EXISTS vals (key INTEGER NOT NULL, name TEXT NOT NULL, "
                         "fold TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (key, fold))");
    if (!ok) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Registry::~Registry() {
    if (db_) sqlite3_close(db_);
}

bool Registry::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Registry::IsValidSubKeyName(std::string_view name) {
    // Control bytes, DEL and the path separator are rejected, as are empty or over-long names.
    if (name.empty() || name.size() > kMaxRegNameBytes) return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F) return false;
    }
    return true;
}

bool Registry::IsValidKeyPath(std::string_view key) {
    // The empty path is the root, id 0.
    if (key.empty()) return true;
    for (std::string_view part : SplitPath(key)) {
        if (!IsValidSubKeyName(part)) return false;
    }
    return true;
}

std::optional<int64_t> Registry::FindKey(std::string_view key) {
    if (!db_ || !IsValidKeyPath(key)) return std::nullopt;
    // The walk starts at the root and does one lookup per part. Any missing part gives nullopt.
    int64_t id = 0;
    for (std::string_view part : SplitPath(key)) {
        Statement s(db_, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
        s.Bind(1, id);
        s.Bind(2, Fold(part));
        if (s.Step() != SQLITE_ROW) return std::nullopt;
        id = s.Int(0);
    }
    return id;
}

std::optional<int64_t> Registry::CreateKeyLocked(std::string_view key) {
    if (!db_ || !IsValidKeyPath(key)) return std::nullopt;
    int64_t id = 0;
    for (std::string_view part : SplitPath(key)) {
        // INSERT OR IGNORE leaves an existing key untouched, so the spelling from its first
        // creation is kept. The SELECT then finds the id whether the row was new or not.
        Statement insert(db_, "INSERT OR IGNORE INTO keys (parent, name, fold) VALUES (?, ?, ?)");
        insert.Bind(1, id);
        insert.Bind(2, part);
        insert.Bind(3, Fold(part));
        if (insert.Step() != SQLITE_DONE) return std::nullopt;
        Statement find(db_, "SELECT id FROM keys WHERE parent = ? AND fold = ?");
        find.Bind(1, id);
        find.Bind(2, Fold(part));
        if (find.Step() != SQLITE_ROW) return std::nullopt;
        id = find.Int(0);
    }
    return id;
}

bool Registry::BeginWrite() {
    if (!db_) return false;
    // Inside an open Transaction, writes join it. Otherwise each write opens its own BEGIN
    // IMMEDIATE, which takes the write lock at once.
    return inTransaction_ || Exec("BEGIN IMMEDIATE");
}

bool Registry::EndWrite(bool ok) {
    // Inside a Transaction nothing is committed or rolled back here. The result is passed up, and
    // the Transaction commits or rolls back the whole batch.
    if (inTransaction_) return ok;
    if (ok && Exec("COMMIT")) return true;
    Exec("ROLLBACK");
    return false;
}

bool Registry::KeyExists(std::string_view key) {
    std::lock_guard lock(mutex_);
    return FindKey(key).has_value();
}

bool Registry::CreateKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!BeginWrite()) return false;
    return EndWrite(CreateKeyLocked(key).has_value());
}

// The tree is deleted depth-first. The children query is finalised inside its own scope before the
// recursion, then values and the key row are deleted. Any failure returns false, so EndWrite rolls
// back outside a Transaction.
bool Registry::DeleteTreeLocked(int64_t id) {
    std::vector<int64_t> children;
    {
        Statement s(db_, "SELECT id FROM keys WHERE parent = ?");
        s.Bind(1, id);
        while (s.Step() == SQLITE_ROW) children.push_back(s.Int(0));
    }
    for (const int64_t child : children) {
        if (!DeleteTreeLocked(child)) return false;
    }
    Statement values(db_, "DELETE FROM vals WHERE key = ?");
    values.Bind(1, id);
    Statement self(db_, "DELETE FROM keys WHERE id = ?");
    self.Bind(1, id);
    return values.Step() == SQLITE_DONE && self.Step() == SQLITE_DONE;
}

bool Registry::DeleteTree(std::string_view key) {
    std::lock_guard lock(mutex_);
    // The empty path is refused so the root is never deleted.
    if (key.empty() || !IsValidKeyPath(key)) return false;  // the root stays
    if (!BeginWrite()) return false;
    const std::optional<int64_t> id = FindKey(key);
    // A key that does not exist counts as success.
    return EndWrite(!id || DeleteTreeLocked(*id));
}

std::optional<RegValue> Registry::GetValue(std::string_view key, std::string_view name) {
    std::lock_guard lock(mutex_);
    const std::optional<int64_t> id = FindKey(key);
    if (!id) return std::nullopt;
    Statement s(db_, "SELECT type, data FROM vals WHERE key = ? AND fold = ?");
    s.Bind(1, *id);
    s.Bind(2, Fold(name));
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    RegValue value;
    value.type = static_cast<RegType>(s.Int(0));
    value.data = s.Blob(1);
    return value;
}

bool Registry::SetValue(std::string_view key, std::string_view name, RegType type, const std::vector<uint8_t>& data) {
    std::lock_guard lock(mutex_);
    // Names are limited to kMaxRegNameBytes and data to 16 MiB (1 << 24 bytes). Missing keys along
    // the path are created in the same write.
    if (name.size() > kMaxRegNameBytes || data.size() > (1u << 24)) return false;
    if (!BeginWrite()) return false;
    const std::optional<int64_t> id = CreateKeyLocked(key);
    bool ok = false;
    if (id) {
        // A value that differs only in case is replaced and takes the new spelling of the name.
        Statement s(db_, "INSERT OR REPLACE INTO vals (key, name, fold, type, data) VALUES (?, ?, ?, ?, ?)");
        s.Bind(1, *id);
        s.Bind(2, name);
        s.Bind(3, Fold(name));
        s.Bind(4, static_cast<int64_t>(type));
        s.BindBlob(5, data);
        ok = s.Step() == SQLITE_DONE;
    }
    return EndWrite(ok);
}

bool Registry::SetText(std::string_view key, std::string_view name, std::string_view text) {
    std::vector<uint8_t> data(text.begin(), text.end());
    // The NUL terminator is stored with the text; Text() strips it again.
    data.push_back(0);
    return SetValue(key, name, RegType::kSz, data);
}

bool Registry::SetBinaryNumber(std::string_view key, std::string_view name, uint32_t value) {
    // The value is stored little-endian, matching Number().
    const std::vector<uint8_t> data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return SetValue(key, name, RegType::kBinary, data);
}

bool Registry::DeleteValue(std::string_view key, std::string_view name) {
    std::lock_guard lock(mutex_);
    const std::optional<int64_t> id = FindKey(key);
    // A missing key gives false. A missing value in an existing key still succeeds.
    if (!id) return false;
    if (!BeginWrite()) return false;
    Statement s(db_, "DELETE FROM vals WHERE key = ? AND fold = ?");
    s.Bind(1, *id);
    s.Bind(2, Fold(name));
    return EndWrite(s.Step() == SQLITE_DONE);
}

std::optional<std::string> Registry::EnumSubKey(std::string_view key, size_t index) {
    std::lock_guard lock(mutex_);
    const std::optional<int64_t> id = FindKey(key);
    if (!id) return std::nullopt;
    // Indexes count from 0 in fold order. Each call runs a fresh query, so keys added between
    // calls can shift later indexes.
    Statement s(db_, "SELECT name FROM keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
    s.Bind(1, *id);
    s.Bind(2, static_cast<int64_t>(std::min<size_t>(index, INT64_MAX)));
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    return s.Text(0);
}

size_t Registry::SubKeyCount(std::string_view key) {
    std::lock_guard lock(mutex_);
    const std::optional<int64_t> id = FindKey(key);
    if (!id) return 0;
    Statement s(db_, "SELECT COUNT(*) FROM keys WHERE parent = ?");
    s.Bind(1, *id);
    return s.Step() == SQLITE_ROW ? static_cast<size_t>(s.Int(0)) : 0;
}

Registry::Transaction::Transaction(Registry& registry) : registry_(registry) {
    // The mutex stays locked for the whole life of the object. If a transaction is already open,
    // db_ is null or BEGIN fails, open_ stays false and Commit returns false.
    registry_.mutex_.lock();
    if (!registry_.inTransaction_ && registry_.db_ && registry_.Exec("BEGIN IMMEDIATE")) {
        registry_.inTransaction_ = true;
        open_ = true;
    }
}

Registry::Transaction::~Transaction() {
    // A transaction that was never committed is rolled back.
    if (open_) {
        registry_.Exec("ROLLBACK");
        registry_.inTransaction_ = false;
    }
    registry_.mutex_.unlock();
}

bool Registry::Transaction::Commit() {
    if (!open_) return false;
    // open_ is cleared before COMMIT so the destructor does not roll back again. A failed COMMIT
    // is rolled back here.
    open_ = false;
    registry_.inTransaction_ = false;
    if (registry_.Exec("COMMIT")) return true;
    registry_.Exec("ROLLBACK");
    return false;
}

}  // namespace fl::platform
