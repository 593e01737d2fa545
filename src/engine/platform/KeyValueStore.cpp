/*
 * Keeps typed values in an in-memory map and saves changed ones to the `kv` table of a shared
 * `Database`. Setters and deletes only mark entries dirty, and getters read the map without
 * touching the file. `Load` fills the map at construction; `Flush` later sends pending changes
 * through `Commit` and clears the marks once that succeeds. A deleted key stays in the map as a
 * non-present entry until then, so its row can still be removed. A generation number that differs
 * from the database's means the file was replaced or reopened, and everything held is written
 * again.
 */
#include "engine/platform/KeyValueStore.h"

#include <bit>
#include <limits>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/Paths.h"
#include "engine/platform/StagedRows.h"

namespace engine {
namespace {
// Type tags of the `type` column.
constexpr int64_t kTypeInt = 0, kTypeFloat = 1, kTypeString = 2;
}  // namespace

KeyValueStore& KeyValueStore::Current() {
    return Engine::Current().GetSystem<KeyValueStore>();
}

KeyValueStore::KeyValueStore() : KeyValueStore(Paths::DataFile("store.sqlite3")) {}

// An empty path skips `Load`, so `db_` stays null and the values live in memory only.
KeyValueStore::KeyValueStore(const std::string& databasePath) : path_(databasePath) {
    if (!path_.empty()) Load();
}

KeyValueStore::~KeyValueStore() {
    Flush();
}

// False for a null or a closed database; `Flush` then skips `Commit` and only settles the map.
bool KeyValueStore::persistent() const {
    return db_ && db_->isOpen();
}

// ---- values --------------------------------------------------------------------------------------

KeyValueStore::Entry& KeyValueStore::Touch(std::string_view key) {
    // The caller must assign the value right away: a new entry holds a default one, and a revived
    // deleted entry still holds its old one.
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    Entry& e = it->second;
    e.present = true;
    e.dirty = true;
    dirty_ = true;
    return e;
}

// Hides entries that are deleted but not yet flushed, so readers see them as missing keys.
const KeyValueStore::Entry* KeyValueStore::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.present ? &it->second : nullptr;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    Touch(key).value = value;
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    Touch(key).value = value;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Entry& e = Touch(key);
    if (auto* s = std::get_if<std::string>(&e.value))
        s->assign(value);  // keeps the buffer
    else
        e.value = std::string(value);
}

// Types are not converted: a key last set with `SetFloat` yields the default here, although
// `HasKey` is true for it.
int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Entry* e = Find(key);
    const int32_t* v = e ? std::get_if<int32_t>(&e->value) : nullptr;
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* e = Find(key);
    const float* v = e ? std::get_if<float>(&e->value) : nullptr;
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* e = Find(key);
    const std::string* v = e ? std::get_if<std::string>(&e->value) : nullptr;
    return v ? *v : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.present) return;
    // The entry is not erased: its dirty mark gets the row deleted at the next commit, and its
    // place in the map stops `ReadRows(false)` from bringing the old value back.
    it->second.present = false;
    it->second.dirty = true;
    dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    for (auto& [key, e] : entries_) {
        e.present = false;
        e.dirty = true;
    }
    // Marking entries reaches only the keys in the map; this flag also covers rows it lacks, such
    // as unreadable ones that `ReadRows` skipped.
    deleteAllPending_ = true;
    dirty_ = true;
}

// The map's size would count deleted entries too: with three keys set and one deleted but not
// flushed, this returns 2.
int KeyValueStore::count() const {
    int n = 0;
    for (auto& [key, e] : entries_) n += e.present ? 1 : 0;
    return n;
}

// ---- storage -------------------------------------------------------------------------------------

void KeyValueStore::Load() {
    db_ = Database::Open(path_);
    // The closed database stays in `db_`, so that `Flush` can see `awaitingRoom()` and try the
    // open again.
    if (!db_->isOpen()) return;
    dbGeneration_ = db_->generation();
    // Read on a full disk: the first save already fails, and the one that goes through says so.
    commitFailing_ = db_->readOnFullDisk();
    ReadRows(true);
}

// Rows gather in a local map first, so a read that fails midway leaves `entries_` as it was.
void KeyValueStore::ReadRows(bool replace) {
    int rc = SQLITE_OK, skipped = 0;
    std::map<std::string, Entry, std::less<>> rows;
    {
        // The inner scope finalizes the statement before `SetAside` below closes the connection it
        // belongs to.
        Database::Statement select(*db_, "SELECT key, type, value FROM kv");
        while ((rc = select.Step()) == SQLITE_ROW) {
            std::string key(select.ColumnText(0));
            int64_t type = select.ColumnInt(1);
            int storage = select.ColumnType(2);
            int64_t number = storage == SQLITE_INTEGER ? select.ColumnInt(2) : 0;
            Entry e;
            // Tag, storage class and range must all agree. An int tag with 2147483648 is skipped
            // as too large, while a float tag with 1065353216 gives 1.0f.
            if (type == kTypeInt && storage == SQLITE_INTEGER &&
                number >= std::numeric_limits<int32_t>::min() &&
                number <= std::numeric_limits<int32_t>::max()) {
                e.value = static_cast<int32_t>(number);
            } else if (type == kTypeFloat && storage == SQLITE_INTEGER && number >= 0 &&
                       number <= std::numeric_limits<uint32_t>::max()) {
                e.value = std::bit_cast<float>(static_cast<uint32_t>(number));
            } else if (type == kTypeString && storage == SQLITE_TEXT) {
                e.value = std::string(select.ColumnText(2));
            } else {
                ++skipped;
                continue;
            }
            rows.insert_or_assign(std::move(key), std::move(e));
        }
    }
    if (rc != SQLITE_DONE) {
        if (Database::IsContentError(rc)) {
            db_->SetAside(db_->ErrorMessage());
            // A first load holds nothing to rewrite, so it adopts the new generation. A merge
            // keeps the old number, which makes `Flush` write all its entries to the fresh file.
            if (replace) dbGeneration_ = db_->generation();
        } else {
            Log::Error("cannot read the store " + path_ + " (" + db_->ErrorMessage() + ")");
        }
        return;
    }
    for (auto& [key, e] : rows) {
        if (replace)
            entries_.insert_or_assign(key, std::move(e));
        else
            entries_.emplace(key, std::move(e));  // what this run wrote or deleted wins
    }
    if (skipped > 0)
        Log::Warning("the store " + path_ + " holds " + std::to_string(skipped) +
                     " unreadable value(s); they were ignored");
}

bool KeyValueStore::Flush() {
    if (db_ && db_->awaitingRoom()) {
        // The store could not be opened for want of room: the writes wait until it can.
        if (!dirty_) return true;
        if (!db_->RetryOpen()) return false;
        // This merge must precede `Commit`: the reopen raised the generation, so `Commit` clears
        // the table and rewrites it from the map, and rows not merged would be lost. After
        // `DeleteAll` the old rows are unwanted, so they are not read.
        if (!deleteAllPending_) ReadRows(false);
    }
    if (persistent() && db_->generation() != dbGeneration_) dirty_ = true;  // file replaced: write all again
    if (!dirty_) return true;
    // A failed commit returns before the marks are cleared, so the next call retries the same
    // changes.
    if (persistent() && !Commit()) return false;
    staged_rows::Settle(entries_);  // done: drop the flags and the deleted entries
    dirty_ = false;
    deleteAllPending_ = false;
    ++transactions_;
    return true;
}

bool KeyValueStore::Commit() {
    if (db_->generation() != dbGeneration_) {
        // The file was replaced by a fresh one: everything we hold must be written again.
        for (auto& [key, e] : entries_) e.dirty = true;
        deleteAllPending_ = true;
        // Can be updated before the commit succeeds, because the dirty marks and
        // `deleteAllPending_` survive a failure and still force the full rewrite.
        dbGeneration_ = db_->generation();
    }
    std::string why;
    const bool ok = staged_rows::Commit(
        *db_, entries_, deleteAllPending_, "DELETE FROM kv",
        "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", "DELETE FROM kv WHERE key = ?1",
        [](Database::Statement& st, const std::string& key) { st.BindText(1, key); },
        [](Database::Statement& st, const Entry& e) {
            if (auto* i = std::get_if<int32_t>(&e.value)) {
                st.BindInt(2, kTypeInt);
                st.BindInt(3, *i);
            } else if (auto* f = std::get_if<float>(&e.value)) {
                st.BindInt(2, kTypeFloat);
                // The unsigned pattern keeps the number non-negative, as `ReadRows` requires:
                // -0.0f is stored as 2147483648.
                st.BindInt(3, std::bit_cast<uint32_t>(*f));
            } else {
                st.BindInt(2, kTypeString);
                st.BindText(3, std::get<std::string>(e.value));
            }
        },
        why);
    if (!ok) {
        // Logs only the first failure of a streak, since a retry on each frame would otherwise
        // repeat the line.
        if (!commitFailing_)
            Log::Error("cannot save the store " + path_ + " (" + why + "); will retry on the next frame");
        commitFailing_ = true;
        return false;
    }
    if (commitFailing_) Log::Info("the store " + path_ + " is saved again");
    commitFailing_ = false;
    return true;
}

}  // namespace engine
