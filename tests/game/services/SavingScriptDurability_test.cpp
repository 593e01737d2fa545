#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Paths.h"
#include "game/services/SavingScript.h"

using engine::Engine;
using engine::KeyValueStore;
using game::SavingScript;

namespace {

// A temporary data directory for the real SQLite store, removed afterwards.
struct TempDataDir {
    TempDataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quickhop-save-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
        engine::Paths::SetDataDirectory(path);
    }
    ~TempDataDir() {
        engine::Paths::SetDataDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

const char* const kSingles[] = {
    "Carrots", "LastCompletedStage", "LastCompletedWayPoint", "KilledEnemies", "SoundON", "MusicON",
    "GRated"};

// The game as the player runs it: each frame changes the progress and saves it. Every value of
// generation g is g, so a store that mixes two saves shows two different values. Reports each
// generation whose frame has ended (so its commit is done) on `fd`.
[[noreturn]] void RunSavingGame(int fd) {
    engine::Log::SetConsoleEnabled(false);
    {
        Engine e;
        SavingScript* s = e.activeScene().CreateGameObject("SavingScript")->AddComponent<SavingScript>();
        int32_t gen = s->carrots;  // continue from what the previous run left
        for (int frames = 0; frames < 100000; ++frames) {
            ++gen;
            for (auto* list : {&s->levelsState, &s->keys, &s->flagAnimState})
                for (int32_t& v : *list) v = gen;
            s->carrots = s->lastCompletedStage = s->lastCompletedWayPoint = s->killedEnemies = gen;
            s->soundON = s->musicON = s->gameRated = gen;
            s->Save();
            e.RunFrame(1.0f / 60);
            if (write(fd, &gen, sizeof gen) != sizeof gen) break;
        }
    }
    _exit(3);
}

// Reads every generation the killed child reported; the last one is the newest committed.
int32_t LastReported(int fd) {
    int32_t gen = -1, g = 0;
    while (read(fd, &g, sizeof g) == sizeof g) gen = g;
    return gen;
}

}  // namespace

TEST(SavingScriptDurability, KilledWhileSavingLeavesOneWholeSaveNeverAMix) {
    TempDataDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string dbPath = dir.path + "/store.sqlite3";
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    const int iterations = 200;
    int32_t previous = 0;
    int advanced = 0;
    auto start = std::chrono::steady_clock::now();
    for (int it = 0; it < iterations; ++it) {
        SCOPED_TRACE("iteration " + std::to_string(it));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunSavingGame(fds[1]);
        }
        close(fds[1]);
        usleep(static_cast<useconds_t>(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself, status " << status;
        const int32_t reported = LastReported(fds[0]);
        close(fds[0]);

        engine::LogCapture log;
        KeyValueStore kv(dbPath);
        ASSERT_TRUE(kv.persistent());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;  // nothing set aside as corrupt
        const int32_t gen = kv.GetInt("Carrots");
        if (gen == 0) {
            EXPECT_EQ(kv.count(), 0);  // killed before the first save reached the disk
            EXPECT_EQ(previous, 0);
            continue;
        }
        // A save whose frame had ended is on disk; at most the one in flight may be newer.
        EXPECT_GE(gen, std::max(previous, reported));
        EXPECT_LE(gen, std::max(previous, reported) + 1);
        EXPECT_EQ(kv.count(), 172);
        int mismatched = 0;
        for (const char* list : {"LevelsState", "Keys", "FlagAnimState"})
            for (int i = 0; i < 55; ++i) mismatched += kv.GetInt(list + std::to_string(i), -1) != gen;
        for (const char* key : kSingles) mismatched += kv.GetInt(key, -1) != gen;
        EXPECT_EQ(mismatched, 0) << "generation " << gen;
        advanced += gen > previous;
        previous = gen;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(advanced, iterations / 4);  // the kills landed while saves were being made
    std::printf("save kill test: %d kills, %d saves committed, %.2f s\n", iterations, previous, seconds);
}
