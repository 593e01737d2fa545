#pragma once

#include <string>

#include <sqlite3.h>

#include "engine/platform/Database.h"

/// A table held in memory and written to its database file in one transaction a frame, as the
/// key-value store and the run store do: each entry of the map (`present`, `dirty` and its row) is
/// written when dirty, a removed entry's row is deleted, and the whole table is emptied first when
/// the file was replaced by a fresh one.
namespace engine::staged_rows {

/// Writes the dirty entries of `entries` in one transaction: empties the table first with
/// `clearSql` when `clearAll`, deletes removed entries with `removeSql` (their key bound by
/// `bindKey(statement, key)`) and writes the others with `putSql` (`bindKey`, then
/// `bindRow(statement, entry)`). On failure everything is rolled back, `why` holds the reason and
/// the map is left as it was, so the next frame writes the same again. Not allowed inside another
/// transaction.
template <class Map, class BindKey, class BindRow>
bool Commit(Database& db, const Map& entries, bool clearAll, const char* clearSql, const char* putSql,
            const char* removeSql, BindKey bindKey, BindRow bindRow, std::string& why) {
    bool ok;
    {
        Database::Statement begin(db, "BEGIN IMMEDIATE");
        ok = begin.Step() == SQLITE_DONE;
    }
    if (ok) {
        Database::Statement clear(db, clearSql);
        Database::Statement put(db, putSql);
        Database::Statement remove(db, removeSql);
        if (clearAll) ok = clear.Step() == SQLITE_DONE;
        for (auto it = entries.begin(); ok && it != entries.end(); ++it) {
            const auto& e = it->second;
            if (!e.dirty) continue;
            if (!e.present) {
                if (clearAll) continue;  // the table is empty already
                bindKey(remove, it->first);
                ok = remove.Step() == SQLITE_DONE;
                remove.Reset();
                continue;
            }
            bindKey(put, it->first);
            bindRow(put, e);
            ok = put.Step() == SQLITE_DONE;
            put.Reset();
        }
    }
    if (ok) {
        Database::Statement commit(db, "COMMIT");
        ok = commit.Step() == SQLITE_DONE;
    }
    if (!ok) {
        why = db.ErrorMessage();
        Database::Statement rollback(db, "ROLLBACK");
        rollback.Step();
    }
    return ok;
}

/// After a commit went through: drops the removed entries and clears every dirty flag.
template <class Map>
void Settle(Map& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (!it->second.present) {
            it = entries.erase(it);
        } else {
            it->second.dirty = false;
            ++it;
        }
    }
}

}  // namespace engine::staged_rows
