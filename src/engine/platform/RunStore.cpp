/*
 * Keeps the run rows in a map and copies changes to the `runs` table. Load fills the map once at
 * construction; after that Put, Remove and Clear only change the map and set dirty flags. Flush
 * decides whether there is anything to write, lets Commit run the transaction, and settles the
 * flags only when that succeeded, so a failed write is repeated by the next Flush.
 */
#include "engine/platform/RunStore.h"

#include <limits>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/Paths.h"
#include "engine/platform/StagedRows.h"

namespace engine {

RunStore& RunStore::Current() {
    return Engine::Current().GetSystem<RunStore>();
}

RunStore::RunStore() : RunStore(Paths::DataFile("store.sqlite3")) {}

RunStore::RunStore(const std::string& databasePath) : path_(databasePath) {
    if (!path_.empty()) Load();
}

RunStore::~RunStore() {
    Flush();
}

bool RunStore::persistent() const {
    return db_ && db_->isOpen();
}

const RunStore::Row* RunStore::Find(int level) const {
    auto it = entries_.find(level);
    // A removed entry stays in the map until its deletion is committed, so being in the map is not
    // enough: `present` must hold too.
    return it != entries_.end() && it->second.present ? &it->second.row : nullptr;
}

void RunStore::Put(int level, int frames, std::string_view run) {
    Entry& e = entries_[level];
    e.row.frames = frames;
    e.row.run.assign(run);
    e.present = true;
    e.dirty = true;
    dirty_ = true;
}

void RunStore::Remove(int level) {
    auto it = entries_.find(level);
    if (it == entries_.end() || !it->second.present) return;
    it->second.present = false;
    it->second.dirty = true;
    dirty_ = true;
}

void RunStore::Clear() {
    for (auto& [level, e] : entries_) {
        e.present = false;
        e.dirty = true;
    }
    // The entries stay as removed ones. A Put after Clear in the same frame sets `present` again,
    // and the commit then empties the table first and inserts that row.
    clearPending_ = true;
    dirty_ = true;
}

void RunStore::Load() {
    db_ = Database::Open(path_);
    if (!db_->isOpen()) return;
    dbGeneration_ = db_->generation();
    // Starting in the failing state makes the first successful commit log that the runs are saved
    // again.
    commitFailing_ = db_->readOnFullDisk();
    int rc;
    {
        Database::Statement select(*db_, "SELECT level, frames, run FROM runs");
        while ((rc = select.Step()) == SQLITE_ROW) {
            // Both numbers are read as 64 bits so the range test sees the stored value: a level of
            // 2147483648 is skipped, where a cast to int would not keep it.
            const int64_t level = select.ColumnInt(0), frames = select.ColumnInt(1);
            // A row the game cannot have written is left for the game to refuse, never narrowed.
            if (level < 0 || level > std::numeric_limits<int>::max() || frames < 0 ||
                frames > std::numeric_limits<int>::max())
                continue;
            Entry& e = entries_[static_cast<int>(level)];
            e.row.frames = static_cast<int>(frames);
            e.row.run.assign(select.ColumnBlob(2));
        }
    }
    if (rc == SQLITE_DONE) return;
    if (Database::IsContentError(rc)) {
        // Rows read before the error are dropped too, so the store starts empty. Taking over the
        // generation after SetAside keeps Flush from treating the new file as one more change.
        entries_.clear();
        db_->SetAside(db_->ErrorMessage());
        dbGeneration_ = db_->generation();
    } else {
        Log::Error("cannot read the runs of " + path_ + " (" + db_->ErrorMessage() + ")");
    }
}

bool RunStore::Flush() {
    if (db_ && db_->awaitingRoom()) {
        // With nothing to write, the open is not retried and the result is still true.
        if (!dirty_) return true;
        if (!db_->RetryOpen()) return false;
    }
    if (persistent() && db_->generation() != dbGeneration_) dirty_ = true;  // a fresh file: write all
    if (!dirty_) return true;
    if (persistent() && !Commit()) return false;
    // An in-memory store skips Commit but settles as well, which erases its removed entries and
    // counts a transaction.
    staged_rows::Settle(entries_);
    dirty_ = false;
    clearPending_ = false;
    ++transactions_;
    return true;
}

bool RunStore::Commit() {
    if (db_->generation() != dbGeneration_) {
        // A different file may lack any of the rows, so all are marked for writing and the table
        // is emptied first. These marks outlast a failed commit, so the generation can be recorded
        // at once.
        for (auto& [level, e] : entries_) e.dirty = true;
        clearPending_ = true;
        dbGeneration_ = db_->generation();
    }
    std::string why;
    const bool ok = staged_rows::Commit(
        *db_, entries_, clearPending_, "DELETE FROM runs",
        "INSERT OR REPLACE INTO runs(level, frames, run) VALUES(?1, ?2, ?3)",
        "DELETE FROM runs WHERE level = ?1", [](Database::Statement& st, int level) { st.BindInt(1, level); },
        [](Database::Statement& st, const Entry& e) {
            st.BindInt(2, e.row.frames);
            st.BindBlob(3, e.row.run);
        },
        why);
    if (!ok) {
        // Only the first failure in a row is logged; the flag also makes the next success report
        // the recovery.
        if (!commitFailing_)
            Log::Error("cannot save the runs in " + path_ + " (" + why + "); will retry on the next frame");
        commitFailing_ = true;
        return false;
    }
    if (commitFailing_) Log::Info("the runs in " + path_ + " are saved again");
    commitFailing_ = false;
    return true;
}

}  // namespace engine
