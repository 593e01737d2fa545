#include "engine/platform/RunStore.h"

#include <limits>

#include <sqlite3.h>

#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/Paths.h"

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
    clearPending_ = true;
    dirty_ = true;
}

void RunStore::Load() {
    db_ = Database::Open(path_);
    if (!db_->isOpen()) return;
    dbGeneration_ = db_->generation();
    commitFailing_ = db_->readOnFullDisk();
    int rc;
    {
        Database::Statement select(*db_, "SELECT level, frames, run FROM runs");
        while ((rc = select.Step()) == SQLITE_ROW) {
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
        entries_.clear();
        db_->SetAside(db_->ErrorMessage());
        dbGeneration_ = db_->generation();
    } else {
        Log::Error("cannot read the runs of " + path_ + " (" + db_->ErrorMessage() + ")");
    }
}

bool RunStore::Flush() {
    if (db_ && db_->awaitingRoom()) {
        if (!dirty_) return true;
        if (!db_->RetryOpen()) return false;
    }
    if (persistent() && db_->generation() != dbGeneration_) dirty_ = true;  // a fresh file: write all
    if (!dirty_) return true;
    if (persistent() && !Commit()) return false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.present) {
            it = entries_.erase(it);
        } else {
            it->second.dirty = false;
            ++it;
        }
    }
    dirty_ = false;
    clearPending_ = false;
    ++transactions_;
    return true;
}

bool RunStore::Commit() {
    if (db_->generation() != dbGeneration_) {
        for (auto& [level, e] : entries_) e.dirty = true;
        clearPending_ = true;
        dbGeneration_ = db_->generation();
    }
    bool ok;
    {
        Database::Statement begin(*db_, "BEGIN IMMEDIATE");
        ok = begin.Step() == SQLITE_DONE;
    }
    if (ok) {
        Database::Statement clear(*db_, "DELETE FROM runs");
        Database::Statement put(*db_, "INSERT OR REPLACE INTO runs(level, frames, run) VALUES(?1, ?2, ?3)");
        Database::Statement remove(*db_, "DELETE FROM runs WHERE level = ?1");
        if (clearPending_) ok = clear.Step() == SQLITE_DONE;
        for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
            const Entry& e = it->second;
            if (!e.dirty) continue;
            if (!e.present) {
                if (clearPending_) continue;
                remove.BindInt(1, it->first);
                ok = remove.Step() == SQLITE_DONE;
                remove.Reset();
                continue;
            }
            put.BindInt(1, it->first);
            put.BindInt(2, e.row.frames);
            put.BindBlob(3, e.row.run);
            ok = put.Step() == SQLITE_DONE;
            put.Reset();
        }
    }
    if (ok) {
        Database::Statement commit(*db_, "COMMIT");
        ok = commit.Step() == SQLITE_DONE;
    }
    if (!ok) {
        std::string why = db_->ErrorMessage();
        {
            Database::Statement rollback(*db_, "ROLLBACK");
            rollback.Step();
        }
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
