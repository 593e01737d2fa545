#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Engine.h"

namespace engine {

class Database;

/// The device's persistent key-value store: 32-bit integers, 32-bit floats and UTF-8 strings
/// under string keys. Main thread only.
///
/// Reads are served from memory and see every write at once. Writes are pending until the end
/// of the frame, when all writes of that frame are committed as one SQLite transaction (also on
/// `Flush` and when the store is destroyed): a process killed at any moment leaves the file with
/// either the previous or the new set of values, never a mix. A file that cannot be read is set
/// aside with a warning and the store starts empty (see `Database`). On a full disk the writes
/// stay pending and are committed once there is room (the log says the disk is full, then that
/// the store "is saved again").
///
/// A key holds one value of one type; writing another type replaces it, and reading it as a
/// different type yields the default.
class KeyValueStore : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Store; }
    /// The store of the running engine (created on first use): SQLite at `store.sqlite3` in
    /// `Paths::DataDirectory()`, or in memory when no data directory is set. Needs an Engine.
    static KeyValueStore& Current();

    /// A store configured from `Paths` as `Current()` describes.
    KeyValueStore();
    /// A store on the SQLite file `databasePath`; an empty path gives an in-memory store.
    explicit KeyValueStore(const std::string& databasePath);
    /// Commits what is pending.
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// The value under `key`, or `defaultValue` when the key is absent or holds another type.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// True when `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes `key` (no-op when absent).
    void DeleteKey(std::string_view key);
    /// Removes every key of this store. Achievements live elsewhere and are not touched.
    void DeleteAll();

    /// Commits the pending writes now, as one transaction. True when nothing is left pending
    /// (always true for an in-memory store). A failed commit is logged and retried next frame; so
    /// is the open of a store the game started without for want of room.
    bool Flush();

    /// True when the store is backed by a database file (false: in memory, values end with it).
    bool persistent() const;
    /// The database file; empty for an in-memory store.
    const std::string& path() const { return path_; }
    /// Number of keys that hold a value.
    int count() const;
    bool hasPendingWrites() const { return dirty_; }
    /// Transactions committed so far (a frame's writes make one). For tests and diagnostics.
    int transactionCount() const { return transactions_; }

    /// End of every frame: commits that frame's writes.
    void EndOfFrame() override { Flush(); }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        Value value;
        bool present = true;  // false: deleted, the row goes at the next commit
        bool dirty = false;
    };
    Entry& Touch(std::string_view key);
    const Entry* Find(std::string_view key) const;
    void Load();
    /// Reads every row of the file; `replace`: over what memory holds, else only keys it lacks.
    void ReadRows(bool replace);
    bool Commit();

    std::string path_;
    std::shared_ptr<Database> db_;
    int dbGeneration_ = 0;
    std::map<std::string, Entry, std::less<>> entries_;
    bool dirty_ = false;
    bool deleteAllPending_ = false;
    bool commitFailing_ = false;
    int transactions_ = 0;
};

}  // namespace engine
