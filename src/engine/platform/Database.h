#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The platform's SQLite database file (`store.sqlite3` in the data directory). It holds three
/// tables: `kv` for the key-value store, `achievements` for the local achievements backend, so
/// deleting every key never revokes an achievement, and `runs` for the levels' best runs
/// (`RunStore`; a store written before it existed gets the table when it opens). Main thread only.
///
/// Opening validates the file (readable SQLite file, this game's application id and schema
/// version, expected columns, `PRAGMA quick_check`). A file that fails because of its contents
/// (corrupt, not a database, wrong schema) is renamed aside to `<path>.corrupt-<timestamp>` with
/// one warning and a fresh database takes its place. A full disk is said as such: the file is still
/// read when it can be (saves then fail and are retried until there is room), and a file that
/// cannot even be opened for want of room is opened again by `RetryOpen` once there is. Any other
/// failure (no permission, locked by another process) leaves the file alone and yields a closed
/// database; its users then keep their values in memory only. Nothing here throws or aborts.
///
/// Every commit is checkpointed into the file at once, so the -wal journal never holds more than
/// the commit being made: it cannot fill a small disk, and the file alone always holds the last
/// commit.
class Database {
public:
    /// The open database for `path`, shared by every user in this process (the key-value store
    /// and the achievements service use one connection). Never null; check `isOpen()`.
    static std::shared_ptr<Database> Open(const std::string& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    /// True while the database is closed because the disk was full when it was opened.
    bool awaitingRoom() const { return awaitingRoom_; }
    /// True when the open found the disk full but could read the file; saves wait for room.
    bool readOnFullDisk() const { return readOnFullDisk_; }
    /// While `awaitingRoom()`, tries the open again. On success the generation goes up (users
    /// write all they hold, as after a fresh file) and true is returned. Main thread.
    bool RetryOpen();
    const std::string& path() const { return path_; }
    /// Raised each time the file is replaced by a fresh one; users that cache rows compare it to
    /// learn that their rows must be written again.
    int generation() const { return generation_; }

    /// Moves the current file (and its -wal journal) aside and starts a fresh database, after a
    /// user found data it cannot read. `reason` goes into the warning.
    void SetAside(std::string_view reason);

    /// Transactions committed on this connection since it was opened (SQLite's commit hook);
    /// a statement outside a transaction counts as one. For tests and diagnostics.
    int commitCount() const { return commits_; }

    /// Runs SQL without parameters. Logs and returns false on failure.
    bool Exec(const char* sql);
    /// The SQLite error text of the last failed call; "the disk is full" when that was the cause.
    std::string ErrorMessage() const;
    /// True when the last failed call failed for want of room on the disk.
    bool lastErrorWasDiskFull() const;

    /// A prepared statement with bound parameters (never string-built SQL). A statement that
    /// fails to prepare is logged once; every later call on it fails quietly.
    class Statement {
    public:
        Statement(Database& db, const char* sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool ok() const { return stmt_ != nullptr; }
        /// Binds parameter `index` (1-based).
        void BindInt(int index, int64_t value);
        void BindReal(int index, double value);
        /// Binds a UTF-8 text; the bytes are copied, embedded zero bytes are kept.
        void BindText(int index, std::string_view text);
        /// Binds bytes as a blob; they are copied.
        void BindBlob(int index, std::string_view bytes);
        /// One step: SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_ERROR when not prepared).
        int Step();
        /// Steps to the end and resets; false (logged) on failure.
        bool Run();
        /// Clears the step state and the bindings for reuse.
        void Reset();

        /// Column readers of the current row (0-based); `ColumnType` is an SQLITE_* type code.
        int ColumnType(int column) const;
        int64_t ColumnInt(int column) const;
        double ColumnReal(int column) const;
        /// Valid until the next Step or Reset.
        std::string_view ColumnText(int column) const;
        /// The column's bytes as a blob; valid until the next Step or Reset.
        std::string_view ColumnBlob(int column) const;

    private:
        Database& db_;
        sqlite3_stmt* stmt_ = nullptr;
    };

    /// Error codes that mean the file's contents cannot be used (corrupt, not a database).
    static bool IsContentError(int sqliteCode);
    /// An extended SQLite error code (with the system's errno of the failure) that means the disk
    /// has no room left.
    static bool IsDiskFull(int extendedCode, int systemErrno);

private:
    explicit Database(std::string path);
    enum class OpenResult { Ok, BadContent, DiskFull, Unavailable };
    OpenResult OpenFile(std::string& problem);
    OpenResult OpenConnection(std::string& problem, bool exclusive);
    OpenResult ValidateSchema(std::string& problem);
    OpenResult Failure(int rc) const;
    void Close();

    std::string path_;
    sqlite3* db_ = nullptr;
    int generation_ = 0;
    int commits_ = 0;
    bool awaitingRoom_ = false;
    bool readOnFullDisk_ = false;
};

}  // namespace engine
