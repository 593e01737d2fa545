#include "engine/platform/Database.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// "QHOP": marks a file as this game's store, so a foreign SQLite file is recognised as such.
constexpr int32_t kApplicationId = 0x51484F50;
constexpr int32_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// The journal is emptied into the file after every commit (a save is about 12 KB), so it never
// grows with the number of saves; this trims the file when it is reused.
constexpr int kJournalSizeLimit = 64 * 1024;

struct TableSchema {
    const char* name;
    const char* create;
    std::array<const char*, 3> columns;
    // A table that came after the first stores were written: a store without it gets it made
    // when it opens, so the player's progress is kept.
    bool addedLater = false;
};

// Values are stored without column affinity, so SQLite never converts them; floats go in as their
// 32-bit pattern (see KeyValueStore), which keeps every value, NaN and -0 included, bit-exact.
const TableSchema kTables[] = {
    {"kv",
     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
     {"key", "type", "value"}},
    {"achievements",
     "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, completed INTEGER NOT "
     "NULL) "
     "WITHOUT ROWID",
     {"id", "percent", "completed"}},
    {"runs",
     "CREATE TABLE runs(level INTEGER PRIMARY KEY NOT NULL, frames INTEGER NOT NULL, run BLOB NOT NULL)",
     {"level", "frames", "run"},
     true},
};

std::map<std::string, std::weak_ptr<Database>>& OpenDatabases() {
    static std::map<std::string, std::weak_ptr<Database>> open;
    return open;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// Runs `sql` and returns its first column of the first row as text (empty if none).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt, 0))
            out.assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    std::string text;
    int rc = QueryText(db, sql, text);
    out = rc == SQLITE_OK && !text.empty() ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    return rc;
}

}  // namespace

std::shared_ptr<Database> Database::Open(const std::string& path) {
    auto& open = OpenDatabases();
    if (auto it = open.find(path); it != open.end())
        if (auto existing = it->second.lock()) return existing;
    std::shared_ptr<Database> db(new Database(path));
    std::string problem;
    switch (db->OpenFile(problem)) {
        case OpenResult::Ok:
            if (db->readOnFullDisk_)
                Log::Error("the disk is full: the store " + path +
                           " was read, but it cannot be saved until there is room; saving is retried "
                           "every frame");
            break;
        case OpenResult::BadContent:
            db->SetAside(problem);
            break;
        case OpenResult::DiskFull:
            Log::Error("the disk is full: cannot open the store " + path +
                       "; progress is kept in memory and saved once there is room");
            break;
        case OpenResult::Unavailable:
            Log::Error("cannot use the store " + path + " (" + problem +
                       "); progress is kept in memory only");
            db->Close();
            break;
    }
    std::erase_if(open, [](const auto& kv) { return kv.second.expired(); });
    open[path] = db;
    return db;
}

Database::Database(std::string path) : path_(std::move(path)) {}

Database::~Database() {
    Close();
}

void Database::Close() {
    if (!db_) return;
    // Closing the last connection checkpoints the WAL into the file and removes it.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::IsContentError(int sqliteCode) {
    int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool Database::IsDiskFull(int extendedCode, int systemErrno) {
    // A full disk shows as SQLITE_FULL when a file cannot grow, and as an I/O error when the
    // shared-memory index of the journal cannot be made (SQLite says "disk I/O error" then).
    int primary = extendedCode & 0xff;
    return primary == SQLITE_FULL || extendedCode == SQLITE_IOERR_SHMSIZE ||
           (primary == SQLITE_IOERR && (systemErrno == ENOSPC || systemErrno == EDQUOT));
}

bool Database::lastErrorWasDiskFull() const {
    return db_ && IsDiskFull(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_));
}

Database::OpenResult Database::Failure(int rc) const {
    if (IsContentError(rc)) return OpenResult::BadContent;
    return lastErrorWasDiskFull() ? OpenResult::DiskFull : OpenResult::Unavailable;
}

Database::OpenResult Database::OpenFile(std::string& problem) {
    awaitingRoom_ = false;
    readOnFullDisk_ = false;
    OpenResult r = OpenConnection(problem, false);
    if (r == OpenResult::DiskFull) {
        // No room for the journal's shared-memory index: a connection that holds the file alone
        // keeps that index in its own memory, so the progress can still be read, and its saves
        // wait for room like any save on a full disk. (It keeps the file to itself until the game
        // ends; only outside readers notice.)
        r = OpenConnection(problem, true);
        readOnFullDisk_ = r == OpenResult::Ok;
    }
    awaitingRoom_ = r == OpenResult::DiskFull;
    if (awaitingRoom_) problem = "the disk is full";
    return r;
}

bool Database::RetryOpen() {
    if (db_ || !awaitingRoom_) return isOpen();
    std::string problem;
    switch (OpenFile(problem)) {
        case OpenResult::Ok:
            ++generation_;  // users write everything they hold
            Log::Info("the store " + path_ + " is open again");
            return true;
        case OpenResult::BadContent:
            SetAside(problem);
            return isOpen();
        case OpenResult::DiskFull:
            return false;
        case OpenResult::Unavailable:
            Log::Error("cannot use the store " + path_ + " (" + problem +
                       "); progress is kept in memory only");
            Close();
            return false;
    }
    return false;
}

Database::OpenResult Database::OpenConnection(std::string& problem, bool exclusive) {
    Close();
    // A file name that is not a plain file (a folder, say) is not ours to move away.
    std::error_code ec;
    auto type = std::filesystem::status(path_, ec).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        problem = "not a regular file";
        return OpenResult::Unavailable;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        OpenResult r = db_                    ? Failure(code)
                       : IsContentError(code) ? OpenResult::BadContent
                                              : OpenResult::Unavailable;
        Close();
        return r;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (exclusive &&
        (rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    sqlite3_commit_hook(
        db_,
        [](void* self) {
            ++static_cast<Database*>(self)->commits_;
            return 0;  // let the commit proceed
        },
        this);

    // Read-only checks first, so a file that is not ours is not modified before it is set aside.
    std::string check;
    if ((rc = QueryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
        problem = "integrity check failed: " + check.substr(0, 160);
        Close();
        return OpenResult::BadContent;
    }
    OpenResult schema = ValidateSchema(problem);
    if (schema != OpenResult::Ok) {
        Close();
        return schema;
    }
    // A checkpoint after every commit keeps the last save in the file itself: the journal holds at
    // most the one commit being made, so it cannot fill a small disk, and losing it loses nothing.
    sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=1", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, ("PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit)).c_str(), nullptr,
                 nullptr, nullptr);
    return OpenResult::Ok;
}

Database::OpenResult Database::ValidateSchema(std::string& problem) {
    int64_t appId = 0, version = 0, objects = 0;
    int rc = QueryInt(db_, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = QueryInt(db_, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryInt(db_, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return Failure(rc);
    }
    bool fresh = objects == 0 && appId == 0 && version == 0;
    if (!fresh && appId != kApplicationId) {
        problem = "not a Quickhop store";
        return OpenResult::BadContent;
    }
    if (!fresh && version != kSchemaVersion) {
        problem = "unknown store version " + std::to_string(version);
        return OpenResult::BadContent;
    }

    // Durability: WAL with synchronous=FULL. A commit appends its pages and one checksummed commit
    // record to the -wal file; a process killed at any moment leaves either the previous commit or
    // the new one (a torn tail fails its checksum and is ignored on the next open), and FULL syncs
    // the log on every commit, so a commit that returned also survives a power cut (NORMAL could
    // lose the last commits there). We commit only on frames that changed a value, so the one
    // fsync per commit costs nothing in steady play. Against a rollback journal, WAL needs one
    // fsync instead of several per commit, never rewrites the main file inside a commit, and lets
    // a second connection read while the game writes.
    std::string mode;
    if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) {
        problem = sqlite3_errmsg(db_);
        return Failure(rc);
    }
    if (mode != "wal") Log::Info("store " + path_ + " uses journal mode " + mode + " (WAL unavailable)");
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    if (fresh) {
        std::string create = "BEGIN IMMEDIATE;";
        for (const TableSchema& t : kTables) create += std::string(t.create) + ";";
        create += "PRAGMA application_id=" + std::to_string(kApplicationId) +
                  ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        char* err = nullptr;
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            problem = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            OpenResult r = Failure(rc);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
        return OpenResult::Ok;
    }

    for (const TableSchema& t : kTables) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt,
                                nullptr);
        if (rc != SQLITE_OK) {
            problem = sqlite3_errmsg(db_);
            return Failure(rc);
        }
        sqlite3_bind_text(stmt, 1, t.name, -1, SQLITE_STATIC);
        std::vector<std::string> names;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            problem = sqlite3_errmsg(db_);
            return Failure(rc);
        }
        if (names.empty() && t.addedLater) {
            if ((rc = sqlite3_exec(db_, t.create, nullptr, nullptr, nullptr)) != SQLITE_OK) {
                problem = sqlite3_errmsg(db_);
                return Failure(rc);
            }
            continue;
        }
        bool match = names.size() == t.columns.size();
        for (size_t i = 0; match && i < names.size(); ++i) match = names[i] == t.columns[i];
        if (!match) {
            problem = std::string("wrong schema of table ") + t.name;
            return OpenResult::BadContent;
        }
    }
    return OpenResult::Ok;
}

void Database::SetAside(std::string_view reason) {
    Close();
    std::string base = path_ + ".corrupt-" + Timestamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0 && errno != ENOENT) {
        Log::Error("the store " + path_ + " could not be read (" + std::string(reason) +
                   ") and could not be set aside (" + std::strerror(errno) +
                   "); progress is kept in memory only");
        return;
    }
    // The journal belongs to the old file: a fresh database must never replay it.
    std::rename((path_ + "-wal").c_str(), (target + "-wal").c_str());
    std::rename((path_ + "-journal").c_str(), (target + "-journal").c_str());
    std::remove((path_ + "-shm").c_str());
    Log::Warning("the store " + path_ + " could not be read (" + std::string(reason) +
                 "); it was set aside as " + target + " and a fresh store is used");
    ++generation_;
    std::string problem;
    if (OpenFile(problem) != OpenResult::Ok) {
        Log::Error("cannot create a fresh store " + path_ + " (" + problem +
                   "); progress is kept in memory only");
        Close();
    }
}

bool Database::Exec(const char* sql) {
    if (!db_) return false;
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Log::Error(std::string("store ") + path_ + ": " + (err ? err : sqlite3_errstr(rc)));
        sqlite3_free(err);
        return false;
    }
    return true;
}

std::string Database::ErrorMessage() const {
    if (!db_) return "store not open";
    return lastErrorWasDiskFull() ? "the disk is full" : sqlite3_errmsg(db_);
}

// ---- Statement -------------------------------------------------------------------------------------

Database::Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (!db.db_) return;
    if (sqlite3_prepare_v2(db.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        Log::Error("store " + db.path_ + ": " + sqlite3_errmsg(db.db_));
        stmt_ = nullptr;
    }
}

Database::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Database::Statement::BindInt(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
}
void Database::Statement::BindReal(int index, double value) {
    if (stmt_) sqlite3_bind_double(stmt_, index, value);
}
void Database::Statement::BindText(int index, std::string_view text) {
    if (stmt_) sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void Database::Statement::BindBlob(int index, std::string_view bytes) {
    if (stmt_) sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

int Database::Statement::Step() {
    return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR;
}

bool Database::Statement::Run() {
    if (!stmt_) return false;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Log::Error("store " + db_.path_ + ": " + sqlite3_errmsg(db_.db_));
    Reset();
    return rc == SQLITE_DONE;
}

void Database::Statement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Database::Statement::ColumnType(int column) const {
    return stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL;
}
int64_t Database::Statement::ColumnInt(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}
double Database::Statement::ColumnReal(int column) const {
    return stmt_ ? sqlite3_column_double(stmt_, column) : 0;
}
std::string_view Database::Statement::ColumnBlob(int column) const {
    if (!stmt_) return {};
    const void* b = sqlite3_column_blob(stmt_, column);
    if (!b) return {};
    return {static_cast<const char*>(b), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}
std::string_view Database::Statement::ColumnText(int column) const {
    if (!stmt_) return {};
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    if (!t) return {};
    return {reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

}  // namespace engine
