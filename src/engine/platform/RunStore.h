#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

class Database;

/// The levels' stored runs: per level number, a time in frames and the run's bytes (what the game
/// needs to replay and show it), in the `runs` table of the store's database, apart from the
/// key-value table. Main thread only.
///
/// Reads are served from memory. Writes are pending until the end of the frame, when all writes of
/// that frame are committed as one SQLite transaction (also on `Flush` and when the store is
/// destroyed): a process killed at any moment leaves a level's previous row or its new one, never
/// a mix. A file replaced by a fresh one (see `Database`) gets every row written back; on a full
/// disk the writes wait for room. Without a database path the rows live in memory only.
class RunStore : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Store; }
    /// The store of the running engine (created on first use), on `store.sqlite3` in
    /// `Paths::DataDirectory()`, or in memory when no data directory is set. Needs an Engine.
    static RunStore& Current();

    /// A store configured from `Paths` as `Current()` describes.
    RunStore();
    /// A store on the SQLite file `databasePath`; an empty path keeps the rows in memory.
    explicit RunStore(const std::string& databasePath);
    /// Commits what is pending.
    ~RunStore() override;
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    struct Row {
        int frames = 0;   ///< the run's time, frames of 1/60 s
        std::string run;  ///< the run's bytes, as the game wrote them
    };
    /// The row of `level`, or null. Valid until the next write to this store.
    const Row* Find(int level) const;
    /// Replaces the row of `level` (committed at the end of the frame).
    void Put(int level, int frames, std::string_view run);
    /// Removes the row of `level` (no-op when absent).
    void Remove(int level);
    /// Removes every row (the progress reset).
    void Clear();

    /// Commits the pending writes now, as one transaction. True when nothing is left pending
    /// (always for an in-memory store). A failed commit is logged once and retried next frame.
    bool Flush();
    /// End of every frame: commits that frame's writes.
    void EndOfFrame() override { Flush(); }

    /// True when the rows are backed by a database file.
    bool persistent() const;
    bool hasPendingWrites() const { return dirty_; }
    /// Transactions committed so far. For tests and diagnostics.
    int transactionCount() const { return transactions_; }

private:
    struct Entry {
        Row row;
        bool present = true;  // false: removed, the row goes at the next commit
        bool dirty = false;
    };
    void Load();
    bool Commit();

    std::string path_;
    std::shared_ptr<Database> db_;
    int dbGeneration_ = 0;
    std::map<int, Entry> entries_;
    bool dirty_ = false;
    bool clearPending_ = false;
    bool commitFailing_ = false;
    int transactions_ = 0;
};

}  // namespace engine
