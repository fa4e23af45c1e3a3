// The current user's registry on this platform: a hierarchical store of keys and typed
// values in one SQLite file under $XDG_CONFIG_HOME. Key paths are written with "\" between
// their names ("Software\Vantrel\ZvClient"); names of keys and values match without regard
// to case and keep the case they were created with. Subkeys enumerate in the registry's
// order (names compared upper-cased, byte by byte). Every write is a transaction of its
// own unless a Transaction is open on the object. One Registry object is one connection;
// it may be used from any thread (its calls are serialised), and several objects, threads
// or processes may share the file.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace fl::platform {

enum class RegType : uint32_t {
    kNone = 0,
    kSz = 1,
    kExpandSz = 2,
    kBinary = 3,
    kDword = 4,
};

struct RegValue {
    RegType type = RegType::kNone;
    std::vector<uint8_t> data;

    // The data as text, up to its first zero byte.
    std::string Text() const;
    // The first four bytes as a little-endian number; nullopt when there are fewer.
    std::optional<uint32_t> Number() const;
};

// Longest key or value name the store accepts (as the registry does).
inline constexpr size_t kMaxRegNameBytes = 255;

class Registry {
public:
    // $XDG_CONFIG_HOME/foliant/registry.sqlite3 (XDG_CONFIG_HOME defaults to ~/.config).
    static std::string DefaultPath();

    // Opens (and creates when needed) the store file. Check IsOpen().
    explicit Registry(const std::string& path = DefaultPath());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool IsOpen() const { return db_ != nullptr; }

    // A key path is valid when each of its "\"-separated names is 1..255 bytes without
    // control characters; an empty path names the root.
    static bool IsValidKeyPath(std::string_view key);
    static bool IsValidSubKeyName(std::string_view name);

    bool KeyExists(std::string_view key);
    // Creates the key and its missing parents; true when it exists afterwards.
    bool CreateKey(std::string_view key);
    // Removes the key with all its subkeys and values, deepest first; true when it is gone.
    bool DeleteTree(std::string_view key);

    std::optional<RegValue> GetValue(std::string_view key, std::string_view name);
    // Sets a value (creating the key when needed); the empty name is the key's default value.
    bool SetValue(std::string_view key, std::string_view name, RegType type, const std::vector<uint8_t>& data);
    bool SetText(std::string_view key, std::string_view name, std::string_view text);  // REG_SZ, zero added
    bool SetBinaryNumber(std::string_view key, std::string_view name, uint32_t value);  // REG_BINARY, 4 bytes
    bool DeleteValue(std::string_view key, std::string_view name);

    // The name of subkey `index` in the registry's order; nullopt past the end.
    std::optional<std::string> EnumSubKey(std::string_view key, size_t index);
    size_t SubKeyCount(std::string_view key);

    // Groups several writes into one transaction: committed by Commit(), rolled back when
    // the object goes without it.
    class Transaction {
    public:
        explicit Transaction(Registry& registry);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();

    private:
        Registry& registry_;
        bool open_ = false;
    };

private:
    bool Exec(const char* sql);
    // The id of the key (0 = root); nullopt when it does not exist. Caller holds the lock.
    std::optional<int64_t> FindKey(std::string_view key);
    std::optional<int64_t> CreateKeyLocked(std::string_view key);
    bool DeleteTreeLocked(int64_t id);
    bool BeginWrite();
    bool EndWrite(bool ok);

    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
    bool inTransaction_ = false;
};

}  // namespace fl::platform
