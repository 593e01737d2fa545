#include "engine/platform/KeyValueStore.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/KilledWriter.h"
#include "common/Recorder.h"
#include "common/SmallDisk.h"
#include "engine/core/Log.h"
#include "engine/platform/Database.h"
#include "engine/platform/ScopedDataDir.h"

using namespace engine;
using testing_support::ReadFile;
using testing_support::Recorder;
using testing_support::ScopedDataDir;
using testing_support::WriteFile;

namespace {

// Runs SQL on its own connection to `path` (as another program would) and returns the first
// column of the first row as text.
std::string Query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else if (sqlite3_errcode(db) != SQLITE_OK && sqlite3_errcode(db) != SQLITE_DONE)
            out = std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

std::vector<std::string> SetAsideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("store.sqlite3.corrupt-", 0) == 0) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

const float kFloats[] = {0.1f,
                         1.0f / 3.0f,
                         -0.0f,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         16777217.0f};
const int32_t kInts[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
const std::string kStrings[] = {"",
                                "plain",
                                "h\xC3\xA9llo w\xC3\xB6rld",
                                "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                "rabbit \xF0\x9F\x90\x87 carrot \xF0\x9F\xA5\x95",
                                std::string("zero\0inside", 11),
                                "it's \"quoted\"; DROP TABLE kv; --"};

void WriteAllTypes(KeyValueStore& s) {
    for (size_t i = 0; i < std::size(kInts); ++i) s.SetInt("int" + std::to_string(i), kInts[i]);
    for (size_t i = 0; i < std::size(kFloats); ++i) s.SetFloat("float" + std::to_string(i), kFloats[i]);
    for (size_t i = 0; i < std::size(kStrings); ++i)
        s.SetString("str\xC3\xBC'" + std::to_string(i), kStrings[i]);
}

void ExpectAllTypes(const KeyValueStore& s) {
    for (size_t i = 0; i < std::size(kInts); ++i)
        EXPECT_EQ(s.GetInt("int" + std::to_string(i), 42), kInts[i]);
    for (size_t i = 0; i < std::size(kFloats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat("float" + std::to_string(i), 42.0f)),
                  std::bit_cast<uint32_t>(kFloats[i]))
            << "float " << i;
    for (size_t i = 0; i < std::size(kStrings); ++i)
        EXPECT_EQ(s.GetString("str\xC3\xBC'" + std::to_string(i), "default"), kStrings[i]) << "string " << i;
    EXPECT_EQ(s.count(), static_cast<int>(std::size(kInts) + std::size(kFloats) + std::size(kStrings)));
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------------

TEST(KeyValueStore, InMemoryValuesRoundTripExactly) {
    KeyValueStore s("");
    EXPECT_FALSE(s.persistent());
    WriteAllTypes(s);
    ExpectAllTypes(s);  // pending writes are visible at once
    EXPECT_TRUE(s.Flush());
    ExpectAllTypes(s);
}

TEST(KeyValueStore, SqliteValuesRoundTripExactlyAcrossReopen) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    {
        KeyValueStore s(path);
        ASSERT_TRUE(s.persistent());
        WriteAllTypes(s);
        ExpectAllTypes(s);
    }  // destruction commits
    KeyValueStore again(path);
    ExpectAllTypes(again);
}

TEST(KeyValueStore, AbsentKeysAndOtherTypesReadAsDefault) {
    KeyValueStore s("");
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    s.SetInt("k", 5);
    EXPECT_EQ(s.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("k", "x"), "x");
    s.SetString("k", "now text");  // another type replaces the value
    EXPECT_EQ(s.GetInt("k", -3), -3);
    EXPECT_EQ(s.GetString("k"), "now text");
    EXPECT_EQ(s.count(), 1);
}

TEST(KeyValueStore, DeleteKeyDeleteAllAndHasKeyPersist) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    {
        KeyValueStore s(path);
        s.SetInt("a", 1);
        s.SetFloat("b", 2.0f);
        s.SetString("c", "three");
        ASSERT_TRUE(s.Flush());
        EXPECT_TRUE(s.HasKey("a"));
        s.DeleteKey("a");
        s.DeleteKey("never-there");
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("a", 9), 9);
        EXPECT_TRUE(s.HasKey("b"));
    }
    {
        KeyValueStore s(path);
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_TRUE(s.HasKey("b"));
        EXPECT_EQ(s.GetString("c"), "three");
        s.DeleteAll();
        EXPECT_EQ(s.count(), 0);
        EXPECT_FALSE(s.HasKey("b"));
        s.SetInt("after", 4);  // a write after DeleteAll in the same commit survives it
        EXPECT_TRUE(s.HasKey("after"));
    }
    KeyValueStore s(path);
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.GetInt("after"), 4);
    EXPECT_EQ(Query(path, "SELECT count(*) FROM kv"), "1");
}

// ---- frames and transactions ---------------------------------------------------------------------

TEST(KeyValueStoreFrame, OneFramesWritesCommitAsOneTransaction) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    std::vector<std::string> log;
    std::string seenMidFrame;
    Engine e;
    KeyValueStore& store = KeyValueStore::Current();
    ASSERT_TRUE(store.persistent());
    EXPECT_EQ(store.path(), path);
    auto* first = e.activeScene().CreateGameObject("first")->AddComponent<Recorder>(&log, "first");
    auto* second = e.activeScene().CreateGameObject("second")->AddComponent<Recorder>(&log, "second");
    bool write = false;
    first->onUpdate = [&] {
        if (!write) return;
        for (int i = 0; i < 50; ++i) store.SetInt("a" + std::to_string(i), i);
    };
    second->onUpdate = [&] {
        if (!write) return;
        for (int i = 0; i < 50; ++i) store.SetInt("b" + std::to_string(i), -i);
        EXPECT_EQ(store.GetInt("a7"), 7);  // reads see the pending writes
        seenMidFrame = Query(path, "SELECT count(*) FROM kv");
    };
    e.RunFrame(1.0f / 60);
    int before = store.transactionCount();
    std::shared_ptr<Database> db = Database::Open(path);  // the store's own connection
    int commitsBefore = db->commitCount();
    write = true;
    e.RunFrame(1.0f / 60);
    write = false;
    EXPECT_EQ(seenMidFrame, "0");  // another reader sees nothing before the end of the frame
    EXPECT_EQ(store.transactionCount(), before + 1);
    EXPECT_EQ(db->commitCount(), commitsBefore + 1);
    EXPECT_EQ(Query(path, "SELECT count(*) FROM kv"), "100");
    EXPECT_FALSE(store.hasPendingWrites());
    e.RunFrame(1.0f / 60);  // a frame without writes commits nothing
    EXPECT_EQ(store.transactionCount(), before + 1);

    // DeleteAll and the rewrite of one frame reach the file together.
    first->onUpdate = [&] {
        store.DeleteAll();
        store.SetInt("only", 1);
        seenMidFrame = Query(path, "SELECT count(*) FROM kv");
    };
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(seenMidFrame, "100");
    EXPECT_EQ(Query(path, "SELECT count(*) FROM kv"), "1");
    EXPECT_EQ(store.transactionCount(), before + 2);
    EXPECT_EQ(db->commitCount(), commitsBefore + 2);
}

TEST(KeyValueStoreFrame, FlushCommitsAtOnce) {
    ScopedDataDir dir;
    KeyValueStore s(dir.File("store.sqlite3"));
    s.SetString("name", "value");
    EXPECT_EQ(Query(s.path(), "SELECT count(*) FROM kv"), "0");
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(Query(s.path(), "SELECT count(*) FROM kv"), "1");
    EXPECT_EQ(s.transactionCount(), 1);
}

TEST(KeyValueStoreFrame, WithoutDataDirectoryTheEngineStoreStaysInMemory) {
    ASSERT_FALSE(Paths::HasDataDirectory());
    Engine e;
    KeyValueStore& s = KeyValueStore::Current();
    EXPECT_FALSE(s.persistent());
    s.SetInt("x", 1);
    e.RunFrame(0.01f);
    EXPECT_EQ(s.GetInt("x"), 1);
    EXPECT_EQ(s.transactionCount(), 1);
}

// ---- unreadable files -----------------------------------------------------------------------------

namespace {
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

std::string Garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

void RawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

const BadFile kBadFiles[] = {
    {"garbage bytes", [](const std::string& p) { WriteFile(p, Garbage(8192, 1)); }},
    {"database header then garbage",
     [](const std::string& p) { WriteFile(p, std::string("SQLite format 3\0", 16) + Garbage(4080, 2)); }},
    {"another program's database",
     [](const std::string& p) { RawExec(p, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"); }},
    {"wrong key-value columns",
     [](const std::string& p) {
         RawExec(p,
                 "CREATE TABLE kv(a, b); CREATE TABLE achievements(id, percent, completed);"
                 "PRAGMA application_id=1363693392; PRAGMA user_version=1;");
     }},
    {"unknown store version",
     [](const std::string& p) {
         KeyValueStore(p).SetInt("x", 1);
         RawExec(p, "PRAGMA user_version=99;");
     }},
    {"damaged pages",
     [](const std::string& p) {
         {
             KeyValueStore s(p);
             for (int i = 0; i < 2000; ++i) s.SetString("key" + std::to_string(i), std::string(40, 'v'));
         }  // last connection closed: everything is in the main file
         std::string bytes = ReadFile(p);
         ASSERT_GT(bytes.size(), 16384u);
         bytes.replace(4096, 8192, Garbage(8192, 3));  // pages 2 and 3 (b-tree pages)
         WriteFile(p, bytes);
     }},
};
}  // namespace

TEST(KeyValueStoreRecovery, UnreadableFileIsSetAsideAndAFreshStoreWorks) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        ScopedDataDir dir;
        std::string path = dir.File("store.sqlite3");
        bad.make(path);
        WriteFile(path + "-wal", "journal of the old file");
        std::string original = ReadFile(path);
        LogCapture log;
        {
            KeyValueStore s(path);
            ASSERT_TRUE(s.persistent());
            EXPECT_EQ(s.count(), 0);
            s.SetInt("fresh", 11);
        }
        int warnings = 0;
        for (auto& l : log.lines()) warnings += l.level == Log::Level::Warning ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.Contains("set aside as " + path + ".corrupt-"));
        std::vector<std::string> aside = SetAsideFiles(dir.path());
        ASSERT_GE(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), original);
        // SQLite may drop a journal it cannot use; one that is left goes aside with its file and
        // is never replayed into the fresh store.
        if (aside.size() > 1) {
            EXPECT_EQ(aside[1], aside[0] + "-wal");
        }
        EXPECT_LE(aside.size(), 2u);
        EXPECT_NE(ReadFile(path + "-wal"), "journal of the old file");
        KeyValueStore reopened(path);
        EXPECT_EQ(reopened.GetInt("fresh"), 11);
        EXPECT_EQ(SetAsideFiles(dir.path()).size(), aside.size());  // the fresh file is fine
    }
}

TEST(KeyValueStoreRecovery, UnusablePathKeepsValuesInMemoryWithoutTouchingIt) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    std::filesystem::create_directory(path);  // not a file we may move away
    LogCapture log;
    KeyValueStore s(path);
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(log.Contains("progress is kept in memory only"));
    s.SetInt("x", 3);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.GetInt("x"), 3);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(SetAsideFiles(dir.path()).empty());
}

// ---- a small disk ----------------------------------------------------------------------------------

namespace {
using testing_support::SmallDisk;

// The keys a save of the game's progress writes: three lists of 55 entries and seven numbers.
std::vector<std::string> ProgressKeys() {
    std::vector<std::string> keys;
    for (const char* list : {"LevelsState", "Keys", "FlagAnimState"})
        for (int i = 0; i < 55; ++i) keys.push_back(list + std::to_string(i));
    for (const char* single : {"Carrots", "LastCompletedStage", "LastCompletedWayPoint", "KilledEnemies",
                               "SoundON", "MusicON", "GRated"})
        keys.push_back(single);
    return keys;
}

void SaveProgress(KeyValueStore& s, int32_t value) {
    for (const std::string& k : ProgressKeys()) s.SetInt(k, value);
}

int64_t SizeOf(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

// What the database file holds under `key` without its journal (as if the -wal file were lost):
// a copy of the file alone, read in a folder of its own.
std::string WithoutJournal(const std::string& path, const std::string& key) {
    ScopedDataDir elsewhere;
    std::string copy = elsewhere.File("alone.sqlite3");
    std::filesystem::copy_file(path, copy);
    return Query(copy, "SELECT value FROM kv WHERE key = '" + key + "'");
}
}  // namespace

// With 2 MiB free, the journal used to grow with every save until it filled the disk (about 500
// saves in), and every later save of the run failed. Each save now ends up in the file itself.
TEST(KeyValueStoreSmallDisk, SavesNeverStopWithTwoMegabytesFreeAndTheFileAloneHoldsTheLastSave) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    KeyValueStore(path).SetInt("created", 1);
    SmallDisk disk(dir.path(), 0);
    disk.SetCapacity(disk.Used() + 2 * 1024 * 1024);
    LogCapture log;
    KeyValueStore s(path);
    int64_t largestJournal = 0;
    for (int save = 1; save <= 1200; ++save) {
        SaveProgress(s, save);
        ASSERT_TRUE(s.Flush()) << "save " << save << ": " << log.lines().back().text;
        largestJournal = std::max(largestJournal, SizeOf(path + "-wal"));
        if (save % 300 == 0) {
            EXPECT_EQ(WithoutJournal(path, "Carrots"), std::to_string(save));
        }
    }
    EXPECT_EQ(disk.refusals(), 0);
    EXPECT_LE(largestJournal, 64 * 1024);  // one save's pages, whatever the number of saves
    EXPECT_TRUE(log.lines().empty());
}

// A full disk at start used to be "disk I/O error" and progress in memory only for the whole run.
TEST(KeyValueStoreSmallDisk, AFullDiskAtStartIsSaidTheProgressIsReadAndSavedOnceThereIsRoom) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    {
        KeyValueStore s(path);
        SaveProgress(s, 7);
    }
    SmallDisk disk(dir.path(), 0);
    disk.SetCapacity(disk.Used());  // not a byte more
    LogCapture log;
    KeyValueStore s(path);
    EXPECT_EQ(s.GetInt("Carrots"), 7);  // the player's progress is there
    EXPECT_TRUE(log.Contains("the disk is full"));
    EXPECT_FALSE(log.Contains("disk I/O error"));
    log.Clear();
    SaveProgress(s, 8);
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(s.Flush());
    EXPECT_TRUE(s.hasPendingWrites());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;  // said once, at start
    disk.SetCapacity(disk.Used() + 1024 * 1024);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(log.Count("the store " + path + " is saved again"), 1);
    EXPECT_EQ(WithoutJournal(path, "Carrots"), "8");
}

TEST(KeyValueStoreSmallDisk, AStoreThatCannotBeCreatedOnAFullDiskIsCreatedOnceThereIsRoom) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    SmallDisk disk(dir.path(), 0);
    LogCapture log;
    KeyValueStore s(path);
    EXPECT_EQ(log.Count("the disk is full: cannot open the store " + path +
                        "; progress is kept in memory and saved once there is room"),
              1);
    SaveProgress(s, 3);
    s.SetString("name", "rabbit");
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.GetInt("Carrots"), 3);
    disk.SetCapacity(1024 * 1024);
    EXPECT_TRUE(s.Flush());
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(log.lines().size(), 2u) << log.lines().back().text;  // the full disk, then "open again"
    EXPECT_EQ(WithoutJournal(path, "Carrots"), "3");
    EXPECT_EQ(WithoutJournal(path, "name"), "rabbit");
}

// The disk filling up during play: the save waits and goes through once there is room again.
TEST(KeyValueStoreSmallDisk, ADiskThatFillsInPlayIsSaidOnceAndTheSaveGoesThroughWithRoom) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    KeyValueStore(path).SetInt("created", 1);
    SmallDisk disk(dir.path(), 0);
    disk.SetCapacity(disk.Used() + 2 * 1024 * 1024);
    KeyValueStore s(path);
    SaveProgress(s, 1);
    ASSERT_TRUE(s.Flush());
    disk.SetCapacity(disk.Used());
    LogCapture log;
    for (int frame = 0; frame < 10; ++frame) {
        SaveProgress(s, 2 + frame);
        // More than the journal holds yet: it has to grow.
        for (int i = 0; i < 400; ++i) s.SetString("note" + std::to_string(i), std::string(100, 'n'));
        EXPECT_FALSE(s.Flush());
    }
    EXPECT_EQ(
        log.Count("cannot save the store " + path + " (the disk is full); will retry on the next frame"), 1);
    EXPECT_EQ(WithoutJournal(path, "Carrots"), "1");  // the last save is whole
    disk.SetCapacity(disk.Used() + 1024 * 1024);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(log.Count("the store " + path + " is saved again"), 1);
    EXPECT_EQ(WithoutJournal(path, "Carrots"), "11");
}

// ---- kill at any moment ---------------------------------------------------------------------------

namespace {
constexpr int kBatchKeys = 400;

// The child: every frame writes all keys with the next generation number (every third frame after
// deleting everything), as the game's save would, until it is killed. It writes one byte to
// `ready` once the store is open, so the kill lands among the frames and not during start-up.
[[noreturn]] void RunWriter(int ready) {
    std::vector<std::string> keys;
    for (int i = 0; i < kBatchKeys; ++i) keys.push_back("LevelsState" + std::to_string(i));
    {
        Engine e;
        KeyValueStore& s = KeyValueStore::Current();
        int gen = s.GetInt("gen") + 1;
        if (write(ready, "r", 1) != 1) _exit(4);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (gen % 3 == 0) s.DeleteAll();
            for (auto& k : keys) s.SetInt(k, gen);
            s.SetFloat("genFloat", static_cast<float>(gen) + 0.25f);
            s.SetString("genText", "generation " + std::to_string(gen));
            s.SetInt("gen", gen);
            e.RunFrame(1.0f / 60);
            ++gen;
        }
    }
    _exit(3);
}
}  // namespace

TEST(KeyValueStoreDurability, KilledWriterLeavesOneWholeGeneration) {
    ScopedDataDir dir;
    std::string path = dir.File("store.sqlite3");
    std::mt19937 rng(20240307);
    std::uniform_int_distribution<int> delayUs(0, 25000);
    int lastGen = 0, advanced = 0;
    auto start = std::chrono::steady_clock::now();
    for (int iteration = 0; iteration < 50; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        const int status = testing_support::KillWriterMidSave(RunWriter, delayUs(rng));
        ASSERT_TRUE(status >= 0 && WIFSIGNALED(status)) << "writer ended by itself, status " << status;

        LogCapture log;
        KeyValueStore s(path);  // closed again before the next fork
        ASSERT_TRUE(s.persistent());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        int gen = s.GetInt("gen");
        EXPECT_GE(gen, lastGen);  // a commit that was made is never lost
        if (gen == 0) {
            EXPECT_EQ(s.count(), 0);
            continue;
        }
        EXPECT_EQ(s.count(), kBatchKeys + 3);
        int mismatched = 0;
        for (int i = 0; i < kBatchKeys; ++i) mismatched += s.GetInt("LevelsState" + std::to_string(i)) != gen;
        EXPECT_EQ(mismatched, 0);
        EXPECT_EQ(s.GetFloat("genFloat"), static_cast<float>(gen) + 0.25f);
        EXPECT_EQ(s.GetString("genText"), "generation " + std::to_string(gen));
        advanced += gen > lastGen ? 1 : 0;
        lastGen = gen;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(advanced, 10);  // the kills landed while the writer was making progress
    RecordProperty("generations", lastGen);
    std::printf("kill test: 50 kills, %d generations committed, %.2f s\n", lastGen, seconds);
}
