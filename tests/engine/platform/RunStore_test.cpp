/*
 * Tests a store of rows keyed by an integer, each holding a frame count and a string of raw bytes,
 * kept in a SQLite file. Most tests write through one store object, let it go out of scope, then
 * open another on the same path, so the second can only know what reached the disk. Two use the
 * engine's current store instead, where RunFrame does the saving. The last one kills a writing
 * process again and again and checks the file it leaves behind.
 */
#include "engine/platform/RunStore.h"

#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/KilledWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/ScopedDataDir.h"

using namespace engine;
using testing_support::ScopedDataDir;

namespace {

// Bytes of every value, zero bytes and bytes that are not text included.
std::string Payload(int gen, size_t size) {
    // The step of 7 shares no factor with 256, so any 256 bytes in a row hold every value once.
    // Payload(1, 3) is 31, 38, 45; the next generation differs by 31 at each position, so bytes
    // from two generations can't be mistaken for each other.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((gen * 31 + static_cast<int>(i) * 7) & 0xff);
    return bytes;
}

void Exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

}  // namespace

TEST(RunStore, RowsRoundTripExactlyAcrossReopenAndRemoveAndClearLast) {
    ScopedDataDir dir;
    const std::string path = dir.File("store.sqlite3");
    {
        RunStore s(path);
        ASSERT_TRUE(s.persistent());
        s.Put(2, 2776, Payload(1, 5000));
        // The explicit length keeps both bytes; without it the string would end at the leading
        // zero and be empty.
        s.Put(54, 1, std::string("\0\xff", 2));
        // An empty run is still a row: Find must return it after the reopen, unlike level 1, which
        // was never put and gives null.
        s.Put(3, 100, "");
        EXPECT_EQ(s.Find(2)->frames, 2776);  // reads see writes at once
        EXPECT_TRUE(s.Flush());
    }
    {
        RunStore s(path);
        ASSERT_NE(s.Find(2), nullptr);
        EXPECT_EQ(s.Find(2)->frames, 2776);
        EXPECT_EQ(s.Find(2)->run, Payload(1, 5000));
        EXPECT_EQ(s.Find(54)->run, std::string("\0\xff", 2));
        EXPECT_EQ(s.Find(3)->run, "");
        EXPECT_EQ(s.Find(1), nullptr);
        s.Put(2, 2000, Payload(2, 10));
        // No Flush follows, so the next block passes only if closing the store writes what is
        // pending.
        s.Remove(54);
    }
    {
        RunStore s(path);
        EXPECT_EQ(s.Find(2)->frames, 2000);
        EXPECT_EQ(s.Find(54), nullptr);
        s.Clear();
        s.Put(4, 7, "after the clear");  // a write after a clear in the same frame stays
    }
    RunStore s(path);
    EXPECT_EQ(s.Find(2), nullptr);
    EXPECT_EQ(s.Find(3), nullptr);
    ASSERT_NE(s.Find(4), nullptr);
    EXPECT_EQ(s.Find(4)->run, "after the clear");
}

TEST(RunStore, OneFramesWritesAreOneTransactionAndTheKeysAreNotTouched) {
    // Declared before the engine, so the folder is set when the engine starts and is removed only
    // after the engine is gone.
    ScopedDataDir dir;
    Engine e;
    KeyValueStore::Current().SetInt("Carrots", 12);
    RunStore& runs = RunStore::Current();
    ASSERT_TRUE(runs.persistent());
    // This frame writes out anything still pending from startup, so the count taken next is a
    // steady baseline.
    e.RunFrame(1.0f / 60);
    const int before = runs.transactionCount();
    runs.Put(1, 10, "a");
    runs.Put(2, 20, "b");
    // Level 3 has no row; removing it joins the same transaction as the two puts, and the count
    // rises by one, not three.
    runs.Remove(3);
    EXPECT_TRUE(runs.hasPendingWrites());
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(runs.transactionCount(), before + 1);
    EXPECT_FALSE(runs.hasPendingWrites());
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(runs.transactionCount(), before + 1);  // nothing to write, no commit
    // Clearing the runs must leave the key-value data alone, which the Carrots check after the
    // next frame shows.
    runs.Clear();
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(KeyValueStore::Current().GetInt("Carrots"), 12);
}

TEST(RunStore, WithoutADataDirectoryRowsLiveInMemory) {
    ScopedDataDir dir;
    engine::Paths::SetDataDirectory("");
    RunStore s;
    EXPECT_FALSE(s.persistent());
    s.Put(1, 5, "x");
    // Flush reports success even though there is no file to write to.
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.Find(1)->run, "x");
}

// A store written before best runs existed holds no runs table: it opens as it was, progress kept,
// and gets the table.
TEST(RunStore, AStoreFromBeforeRunsKeepsItsProgressAndGetsTheTable) {
    ScopedDataDir dir;
    const std::string path = dir.File("store.sqlite3");
    // Raw SQL builds the file, so neither store class has touched it before the test opens it.
    Exec(path,
         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
         "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, percent REAL NOT NULL, completed INTEGER "
         "NOT NULL) WITHOUT ROWID;"
         "INSERT INTO kv VALUES('Carrots', 0, 77);"
         "PRAGMA application_id=1363693392; PRAGMA user_version=1;");
    // Capturing starts before the stores open, so messages logged while opening are seen.
    LogCapture log;
    {
        KeyValueStore kv(path);
        RunStore runs(path);
        ASSERT_TRUE(runs.persistent());
        EXPECT_EQ(kv.GetInt("Carrots"), 77);
        runs.Put(1, 99, "run");
    }
    EXPECT_FALSE(log.Contains("set aside")) << (log.lines().empty() ? "" : log.lines().front().text);
    RunStore again(path);
    ASSERT_NE(again.Find(1), nullptr);
    EXPECT_EQ(again.Find(1)->frames, 99);
}

TEST(RunStore, AReplacedFileGetsEveryRowBack) {
    ScopedDataDir dir;
    const std::string path = dir.File("store.sqlite3");
    std::shared_ptr<Database> db = Database::Open(path);
    RunStore s(path);
    s.Put(1, 10, "one");
    s.Put(2, 20, "two");
    ASSERT_TRUE(s.Flush());
    LogCapture log;
    db->SetAside("a test");
    // Nothing was put since the last successful flush, so this one has to write rows that had
    // already been saved once.
    EXPECT_TRUE(s.Flush());
    db.reset();
    RunStore again(path);
    ASSERT_NE(again.Find(1), nullptr);
    ASSERT_NE(again.Find(2), nullptr);
    EXPECT_EQ(again.Find(2)->run, "two");
}

// ---- kill at any moment ---------------------------------------------------------------------------

namespace {
constexpr size_t kRunBytes = 60000;  // a long run's track

// The child: every frame stores a new best for two levels, the row's time naming its generation,
// until it is killed.
[[noreturn]] void RunWriter(int ready) {
    {
        Engine e;
        RunStore& s = RunStore::Current();
        // Carries on from the stored generation, so numbers keep rising from one child to the
        // next: a stored 41 gives 42, and an empty store starts at 1.
        int gen = s.Find(1) ? s.Find(1)->frames + 1 : 1;
        // Sent only once the engine is up and the old rows are read, so the delay before the kill
        // isn't spent on startup.
        if (write(ready, "r", 1) != 1) _exit(4);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            s.Put(1, gen, Payload(gen, kRunBytes));
            // Both puts come before RunFrame so that they share one commit. The shifted generation
            // gives the two levels different bytes, so swapped rows would show.
            s.Put(2, gen, Payload(gen + 1, kRunBytes / 2));
            e.RunFrame(1.0f / 60);
            ++gen;
        }
    }
    // Reached only if no kill came within five seconds; the parent then sees a normal exit and
    // fails its signal check.
    _exit(3);
}
}  // namespace

TEST(RunStoreDurability, AKilledSaveLeavesTheOldBestOrTheNewOneNeverAMix) {
    ScopedDataDir dir;
    const std::string path = dir.File("store.sqlite3");
    // A fixed seed repeats the same series of delays on each run.
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int lastGen = 0, advanced = 0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        const int status = testing_support::KillWriterMidSave(RunWriter, delayUs(rng));
        ASSERT_TRUE(status >= 0 && WIFSIGNALED(status)) << "writer ended by itself, status " << status;

        LogCapture log;
        RunStore s(path);
        ASSERT_TRUE(s.persistent());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        const RunStore::Row* one = s.Find(1);
        const RunStore::Row* two = s.Find(2);
        // The kill can land before the very first commit; then neither level may have a row.
        if (!one) {
            EXPECT_EQ(two, nullptr);
            continue;
        }
        ASSERT_NE(two, nullptr);
        const int gen = one->frames;
        // Equal is allowed, since a child killed before its first commit leaves the previous
        // generation in place.
        EXPECT_GE(gen, lastGen);
        EXPECT_EQ(two->frames, gen);  // both levels from the same frame's commit
        EXPECT_EQ(one->run, Payload(gen, kRunBytes));
        EXPECT_EQ(two->run, Payload(gen + 1, kRunBytes / 2));
        advanced += gen > lastGen ? 1 : 0;
        lastGen = gen;
    }
    // Guards against an empty pass: if hardly any child managed to save, the checks above would
    // have proved little.
    EXPECT_GT(advanced, 5);
}
