// levelbot: finds a list of tap frames that plays a level from the start tap to the portal,
// collecting the keys on the way, with the real simulation.
//
// The route file (tests/e2e/levels/levelN.route) lists where to go, in course order, one line each;
// `#` starts a comment:
//   wp  x y       a place to pass (within 16 units of the rabbit's centre)
//   key x y       a key: reached when the level's key count goes up
//   stomp NAME    an enemy to stomp (the level object's name): reached when it is stomped or gone;
//                 the way there is measured to where it is now
//   checkpoint n  where checkpoint n stands in the course: a run from it follows the lines after
//                 this one (a marker only: the run from the start does not aim at it)
//   portal        the end: reached when the level is completed (the way there is measured to the
//                 object tagged "Portal")
// Positions are world units. A line of another kind, with a number missing or one too many, stops
// the bot with "file:line: problem" (exit 2).
//
// Runs (with 6 jobs one takes from half a minute to six minutes, the longer the course the longer;
// build the release preset first):
//   levelbot --level N --route tests/e2e/levels/levelN.route --out tests/e2e/levels/levelN.taps
//       from the start of the level;
//   levelbot --level N --checkpoint K --route tests/e2e/levels/levelN.route
//            --out tests/e2e/levels/levelN.cpK.taps
//       from checkpoint K as a continue after a death leaves the rabbit there (levers and sand put
//       back, waiting for the start tap; see LevelSession::StartAtCheckpoint), through the route's
//       lines after `checkpoint K`. Every checkpoint of a level gets such a run: the level play
//       test replays each one and wants the portal.
//   levelbot --level N --checkpoint K --prefix P --route R --out T
//       a run that dies and continues: P is the beginning of a run that dies after checkpoint K
//       and taps the game-over panel's Continue; the search goes on from where the continue leaves
//       the rabbit, through the route's lines after `checkpoint K`, and T holds P and the rest.
//   levelbot --level N [--checkpoint K] --trace T   replays the tap list T and prints the path.
//   --level-file content/levels/levelN.json instead of --level N: a level not in the build list
//       yet (its number from the file), or a test scene without a number (content/levels/boss2.json).
// A tap that falls while the game-over panel shows presses its Continue button.
// Tap frames count from the level's load, so a checkpoint run's first tap comes after the frame
// the continue happened in.
//
// The search is greedy with a two-tap lookahead and backtracking. For each decision a fresh process
// replays the taps chosen so far (the simulation is deterministic), then forks one process per
// candidate: no tap in the next `window` frames, or a tap at one of them. Every candidate is followed
// to the same frame and may add one more tap on the way; its score is the route progress there, less
// `tapCost` per tap, or a death. Waiting wins ties (so taps are few, as a player's are); a tap goes in
// the middle of the run of equally good frames. A rabbit that stands waiting for a tap (start,
// tutorial window) gets it at once. When every candidate dies, the decision is made again looking
// less far ahead; when that fails too, the last tap is dropped and refused from then on. It gives up
// at a frame, decision or time limit and prints the taps it has.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "LevelSession.h"
#include "Route.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/Boss3Controller.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

using Waypoint = levelbot::Route::Waypoint;

// Where every session of this search starts: the level's start (0) or a checkpoint, or where a
// recorded beginning (a run that died and continued) leaves the rabbit.
int gCheckpoint = 0;
std::vector<int> gPrefix;
// The level file when the level is not (yet) in the build list.
std::string gLevelFile;

bool Ready(levelbot::LevelSession& s) {
    if (!s.loaded()) return false;
    if (!gPrefix.empty()) return s.PlayRunUntilReady(gPrefix);
    return gCheckpoint == 0 || s.StartAtCheckpoint(gCheckpoint);
}

// A session at the search's starting point. Exits the (forked) process when it cannot be had:
// main checked it once before the search.
void Prepare(levelbot::LevelSession& s) {
    if (!Ready(s)) _exit(3);
}

// The named enemy while it can still be stomped: present and not tagged "EnemyDied".
engine::GameObject* LivingEnemy(const std::string& name) {
    engine::GameObject* e = engine::Find(name);
    return e && !e->CompareTag("EnemyDied") ? e : nullptr;
}

constexpr double kDead = -1e7;
constexpr double kDone = 1e9;

// Route progress of a running session: the index of the next waypoint and the distance to it.
struct Tracker {
    const std::vector<Waypoint>* route;
    size_t next = 0;
    int keysBefore = 0;

    double Update(levelbot::LevelSession& s) {
        game::PlayerController* p = s.player();
        game::UI* ui = s.ui();
        if (!p || !ui) return kDead;
        if (p->lvlCompleted) return kDone;
        if (p->gameOver) return kDead;
        engine::Vec2 r = s.RabbitPos();
        while (next < route->size()) {
            const Waypoint& w = (*route)[next];
            bool reached = false;
            if (w.kind == Waypoint::Place) reached = std::hypot(r.x - w.pos.x, r.y - w.pos.y) < 16;
            if (w.kind == Waypoint::Key) reached = ui->keysCollected > keysBefore;
            if (w.kind == Waypoint::Stomp) reached = !LivingEnemy(w.enemy);
            if (!reached) break;
            if (w.kind == Waypoint::Key) ++keysBefore;
            ++next;
        }
        double d = 0;
        if (next < route->size()) {
            engine::Vec2 goal = (*route)[next].pos;
            if ((*route)[next].kind == Waypoint::Stomp)
                if (engine::GameObject* e = LivingEnemy((*route)[next].enemy))
                    goal = e->transform().position().xy();
            if ((*route)[next].kind == Waypoint::Portal) {
                // The distance to the portal itself (found once), so that the last stretch has a
                // direction too.
                if (!portalFound)
                    if (engine::GameObject* g = engine::FindWithTag("Portal")) {
                        portal = g->transform().position().xy();
                        portalFound = true;
                    }
                goal = portal;
            }
            if ((*route)[next].kind != Waypoint::Portal || portalFound)
                d = std::hypot(r.x - goal.x, r.y - goal.y);
        }
        return static_cast<double>(next) * 10000.0 - d;
    }

    bool portalFound = false;
    engine::Vec2 portal{};
};

struct Options {
    int level = 1;
    int window = 40;     // candidate first-tap frames per decision
    int lookahead = 60;  // frames every candidate is followed after the window
    int maxFrames = 6000;
    int jobs = 12;
    double tapCost = 10;  // score units a tap costs: of two equally good plans, the one with fewer taps wins
    double tie = 1;       // scores this close count as equal
    int maxDecisions = 4000;
    double timeLimit = 1800;  // seconds
};

// Runs `s` from its frame to `untilFrame` with the queued taps: the progress at that frame (not the
// best on the way, which a hop towards a waypoint above would raise for nothing), or kDead (plus
// the best progress, so that among deaths the farthest counts) on a death.
double Follow(levelbot::LevelSession& s, Tracker& t, int untilFrame) {
    double v = t.Update(s), best = v;
    while (s.frame() < untilFrame) {
        s.Frame();
        v = t.Update(s);
        if (v >= kDone) return kDone;
        if (v <= kDead) return kDead + std::max(best, 0.0) / 100.0;
        best = std::max(best, v);
    }
    return v;
}

// Forks `n` jobs, `jobs` at a time; job i writes its score to the pipe; returns the scores.
template <class F>
std::vector<double> ForkAll(int n, int jobs, F&& job) {
    std::vector<double> scores(static_cast<size_t>(n), kDead * 2);
    int next = 0, running = 0;
    std::vector<std::pair<pid_t, int>> live;  // pid, index
    std::vector<int> fds(static_cast<size_t>(n), -1);
    while (next < n || running > 0) {
        while (next < n && running < jobs) {
            int fd[2];
            if (pipe(fd) != 0) std::abort();
            pid_t pid = fork();
            if (pid == 0) {
                close(fd[0]);
                double v = job(next);
                if (write(fd[1], &v, sizeof v) != sizeof v) _exit(1);
                _exit(0);
            }
            close(fd[1]);
            fds[static_cast<size_t>(next)] = fd[0];
            live.push_back({pid, next});
            ++next;
            ++running;
        }
        int status = 0;
        pid_t done = wait(&status);
        for (size_t i = 0; i < live.size(); ++i)
            if (live[i].first == done) {
                int idx = live[i].second;
                double v = kDead * 2;
                if (read(fds[static_cast<size_t>(idx)], &v, sizeof v) == sizeof v)
                    scores[static_cast<size_t>(idx)] = v;
                close(fds[static_cast<size_t>(idx)]);
                live.erase(live.begin() + static_cast<long>(i));
                --running;
                break;
            }
    }
    return scores;
}

struct Decision {
    std::vector<int> candidates;  // first-tap frames; -1 = no tap in the window
    std::vector<double> scores;
    bool stopped = false;  // the rabbit stands and waits for a tap (start, tutorial window, checkpoint)
};

// Replays `taps`, runs to `from`, and scores every candidate next tap in [from, from + window) and
// "no tap in the window". Every candidate is followed to the same frame, from + window +
// lookahead, so that none gains by being watched longer. A tap candidate may add one more tap a
// few delays later, "no tap" one tap somewhere after the window; each tap costs `tapCost`.
Decision Decide(int level, const std::vector<Waypoint>& route, const std::vector<int>& taps, int from,
                const Options& o, const std::set<int>& banned) {
    Decision d;
    d.candidates.push_back(-1);
    for (int f = from; f < from + o.window; ++f)
        if (!banned.count(f)) d.candidates.push_back(f);
    const int end = from + o.window + o.lookahead;
    const int secondDelays[] = {6, 10, 14, 18, 22, 26, 32, 40, 50, 60, 75, 90};
    int fd[2];
    if (pipe(fd) != 0) std::abort();
    pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        levelbot::LevelSession s(level, gLevelFile);
        Prepare(s);
        Tracker t{&route};
        for (int f : taps) s.TapAt(f);
        // The tracker sees every frame of the replay, so that no waypoint passed on the way is missed.
        t.Update(s);
        while (s.frame() < from - 1) {
            s.Frame();
            t.Update(s);
        }
        game::PlayerController* p = s.player();
        // A boss scene holds the rabbit too, but no tap ends it: it is not waiting.
        const double stopped = p && p->playerStop && !p->gameOver && !p->cutscene ? 1 : 0;
        std::vector<double> scores = ForkAll(static_cast<int>(d.candidates.size()), o.jobs, [&](int i) {
            int c = d.candidates[static_cast<size_t>(i)];
            // The frames a second tap may fall in, after the first one (or after the window).
            std::vector<int> seconds;
            int base = c < 0 ? from + o.window - 4 : c;
            for (int delay : secondDelays)
                if (base + delay < end - 20) seconds.push_back(base + delay);
            double firstCost = 0;
            if (c >= 0) {
                s.TapAt(c);
                firstCost = o.tapCost;
                double before = Follow(s, t, c + 1);
                if (before <= kDead || before >= kDone) return before - firstCost;
            }
            // "No tap" may also follow its tap with an air tap, but only when it would die otherwise:
            // a gap that needs a double jump just past the window is then not a certain death.
            std::vector<std::pair<int, int>> plans{{0, 0}};  // a second tap and an air tap (0: none)
            for (int f : seconds) plans.push_back({f, 0});
            const size_t single = plans.size();
            if (c < 0)
                for (int f : seconds)
                    for (int air : {14, 20})
                        if (f + air < end - 20) plans.push_back({f, f + air});
            auto follow = [&](size_t first, size_t last) {
                return ForkAll(static_cast<int>(last - first), 1, [&](int j) {
                    auto [second, air] = plans[first + static_cast<size_t>(j)];
                    if (second > 0) s.TapAt(second);
                    if (air > 0) s.TapAt(air);
                    double v = Follow(s, t, end);
                    return v <= kDead ? v : v - o.tapCost * ((second > 0 ? 1 : 0) + (air > 0 ? 1 : 0));
                });
            };
            std::vector<double> sub = follow(0, single);
            if (*std::max_element(sub.begin(), sub.end()) <= kDead / 2 && plans.size() > single) {
                std::vector<double> air = follow(single, plans.size());
                sub.insert(sub.end(), air.begin(), air.end());
            }
            return *std::max_element(sub.begin(), sub.end()) - firstCost;
        });
        scores.push_back(stopped);
        size_t bytes = scores.size() * sizeof(double);
        if (write(fd[1], scores.data(), bytes) != static_cast<ssize_t>(bytes)) _exit(1);
        _exit(0);
    }
    close(fd[1]);
    d.scores.assign(d.candidates.size() + 1, kDead * 2);
    size_t bytes = d.scores.size() * sizeof(double), got = 0;
    auto* out = reinterpret_cast<char*>(d.scores.data());
    while (got < bytes) {
        ssize_t r = read(fd[0], out + got, bytes - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    close(fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    d.stopped = d.scores.back() > 0.5;
    d.scores.pop_back();
    return d;
}

// Replays the taps to the end: the frame the level was completed, keys, carrots and enemies
// stomped, or -1.
int Verify(int level, const std::vector<int>& taps, int maxFrames, int& keys, int& carrots, int& stomps) {
    levelbot::LevelSession s(level, gLevelFile);
    Prepare(s);
    for (int f : taps) s.TapAt(f);
    const int killedBefore = s.store() ? s.store()->killedEnemies : 0;
    while (s.frame() < maxFrames) {
        s.Frame();
        game::PlayerController* p = s.player();
        if (p && p->lvlCompleted) {
            keys = s.ui()->keysCollected;
            carrots = s.ui()->carrotsCollected;
            stomps = s.store() ? s.store()->killedEnemies - killedBefore : 0;
            return s.frame();
        }
    }
    return -1;
}

// A hash of the exact pose and velocity of every body in the level, in the order the scene holds
// them: reading them changes nothing.
uint64_t BodiesHash() {
    std::vector<engine::Rigidbody2D*> bodies;
    engine::FindObjectsOfType(bodies);
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (engine::Rigidbody2D* b : bodies) {
        const engine::Vec3 p = b->transform().position();
        const engine::Vec2 v = b->velocity();
        for (float f : {p.x, p.y, b->transform().rotation(), v.x, v.y}) mix(f);
    }
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"levelbot: searches the tap frames that play a level through its route"};
    Options o;
    std::string routePath, outPath;
    auto* levelOption = app.add_option("--level", o.level, "Level number (of the build list)");
    app.add_option("--level-file", gLevelFile,
                   "A level file not in the build list yet (its number from the file) or a test scene")
        ->excludes(levelOption)
        ->check(CLI::ExistingFile);
    std::string prefixPath;
    app.add_option("--prefix", prefixPath,
                   "Begin with this recorded run (one that dies and continues at --checkpoint) and search "
                   "on from where it leaves the rabbit; the tap list written holds both");
    app.add_option("--route", routePath, "Route file (wp x y / key x y / checkpoint n / portal)");
    int checkpoint = 0;
    app.add_option("--checkpoint", checkpoint, "Start at this checkpoint, as a continue does")
        ->check(CLI::Range(1, 3));
    app.add_option("--out", outPath, "Where to write the tap list");
    app.add_option("--window", o.window, "Candidate frames per decision");
    app.add_option("--lookahead", o.lookahead, "Frames every candidate is followed after the window");
    app.add_option("--tap-cost", o.tapCost, "Score a tap costs (fewer taps win among equal plans)");
    app.add_option("--max-decisions", o.maxDecisions, "Give up after this many decisions");
    app.add_option("--time-limit", o.timeLimit, "Give up after this many seconds");
    app.add_option("--max-frames", o.maxFrames, "Give up after this frame");
    app.add_option("--jobs", o.jobs, "Parallel processes");
    std::string tracePath;
    int traceEvery = 10;
    app.add_option("--trace", tracePath,
                   "Replay this tap list and print the rabbit's path instead of searching");
    app.add_option("--trace-every", traceEvery, "Frames between trace lines");
    bool bodies = false;
    app.add_flag("--trace-bodies", bodies,
                 "Add to every trace line a hash of the exact pose and velocity of every body in the level "
                 "(a build with and without a change that keeps the simulation exact prints the same lines)");
    CLI11_PARSE(app, argc, argv);
    if (gLevelFile.empty() && levelOption->count() == 0) {
        std::fprintf(stderr, "levelbot: --level N or --level-file FILE is needed\n");
        return 2;
    }
    if (!gLevelFile.empty()) {
        std::string error;
        o.level = levelbot::LevelSession::LevelNumberOf(gLevelFile, error);
        if (o.level < 0) {
            std::fprintf(stderr, "levelbot: %s\n", error.c_str());
            return 2;
        }
    }
    if (!prefixPath.empty()) {
        std::string error;
        gPrefix = levelbot::ReadTaps(prefixPath, &error);
        if (!error.empty() || gPrefix.empty() || checkpoint == 0) {
            std::fprintf(stderr,
                         "levelbot: --prefix needs a tap list and the --checkpoint it continues at%s%s\n",
                         error.empty() ? "" : ": ", error.c_str());
            return 2;
        }
    }

    levelbot::Route routeFile;
    std::vector<Waypoint> route;
    if (tracePath.empty()) {
        if (outPath.empty()) {
            std::fprintf(stderr, "levelbot: --out FILE is needed to search (or --trace FILE to replay)\n");
            return 2;
        }
        std::string routeError;
        if (!routeFile.Read(routePath, routeError)) {
            std::fprintf(stderr, "%s\n", routeError.c_str());
            return 2;
        }
        route = routeFile.waypoints();
        if (checkpoint > 0 && !routeFile.After(checkpoint, route, routeError)) {
            std::fprintf(stderr, "%s\n", routeError.c_str());
            return 2;
        }
    }
    engine::Log::SetConsoleEnabled(false);
    levelbot::LevelSession::RegisterTypes();
    gCheckpoint = checkpoint;
    {
        // The starting point, checked once here: the forked sessions rely on it.
        levelbot::LevelSession s(o.level, gLevelFile);
        if (!Ready(s)) {
            std::fprintf(stderr, "level %d: %s\n", o.level, s.error().c_str());
            return 2;
        }
        // An enemy the level does not have (or that is gone by then) would count as stomped at once.
        for (const Waypoint& w : route)
            if (w.kind == Waypoint::Stomp && !LivingEnemy(w.enemy)) {
                std::fprintf(stderr, "%s:%d: stomp %s: level %d has no living enemy of that name\n",
                             routePath.c_str(), w.line, w.enemy.c_str(), o.level);
                return 2;
            }
    }
    if (!tracePath.empty()) {
        std::string error;
        std::vector<int> traceTaps = levelbot::ReadTaps(tracePath, &error);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        levelbot::LevelSession s(o.level, gLevelFile);
        if (!s.loaded()) return 3;
        gPrefix.clear();  // the traced list holds the whole run
        gCheckpoint = checkpoint;
        if (checkpoint > 0) Prepare(s);
        s.PlayRun(traceTaps);
        while (s.frame() < o.maxFrames) {
            s.Frame();
            game::PlayerController* p = s.player();
            if (!p) break;
            bool tapped = std::find(traceTaps.begin(), traceTaps.end(), s.frame()) != traceTaps.end();
            if (s.frame() % traceEvery == 0 || tapped || p->lvlCompleted) {
                engine::Vec2 r = s.RabbitPos();
                std::printf(
                    "%5d %s pos %7.1f %6.1f ground %d front %d back %d right %d stop %d dead %d cp %d prompt "
                    "%d "
                    "keys %d carrots %d stomps %d%s",
                    s.frame(), tapped ? "TAP" : "   ", r.x, r.y, p->groundState.groundTouch,
                    p->groundState.frontWallTouch, p->groundState.backWallTouch, p->faceRight, p->playerStop,
                    p->gameOver, p->activeCheckpoint,
                    p->tapToStartText && p->tapToStartText->activeInHierarchy(), s.ui()->keysCollected,
                    s.ui()->carrotsCollected, s.store() ? s.store()->killedEnemies : 0,
                    p->lvlCompleted ? " COMPLETED" : "");
                if (bodies) std::printf(" bodies %016llx", static_cast<unsigned long long>(BodiesHash()));
                // The third boss's state, so a trace shows when the boar charges and is penned.
                if (const auto* boar = engine::FindObjectOfType<game::Boss3Controller>())
                    std::printf(" boar %.1f angry %d locked %d penned %d", boar->transform().position().x,
                                boar->angry, boar->bossLocked, boar->penClosed());
                std::printf("\n");
                if (p->lvlCompleted) break;
            }
        }
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<int> taps;
    std::vector<std::set<int>> banned(1);  // per tap index: frames refused after the taps before it
    int from = 2;
    if (checkpoint > 0 || !gPrefix.empty()) {
        levelbot::LevelSession s(o.level, gLevelFile);
        Prepare(s);
        from = s.frame() + 1;
    }
    std::vector<int> fromStack;  // the decision frame of each tap
    int decisions = 0;
    int lookahead = o.lookahead;
    // When the taps so far reach the portal on a full replay: writes them and gives the exit code
    // (0, or 2 when the file cannot be written); -1 when the replay falls short.
    auto finish = [&]() {
        int keys = 0, carrots = 0, stomps = 0;
        const int end = Verify(o.level, taps, o.maxFrames + 600, keys, carrots, stomps);
        if (end <= 0) return -1;
        std::ofstream out(outPath);
        if (o.level > 0)
            out << "# level " << o.level;
        else
            out << "# " << gLevelFile;
        if (!gPrefix.empty())
            out << " dying and continuing at checkpoint " << checkpoint;
        else if (checkpoint > 0)
            out << " from checkpoint " << checkpoint;
        out << ": " << gPrefix.size() + taps.size() << " taps; portal at frame " << end << " (" << keys
            << " keys, " << carrots << " carrots, " << stomps << " stomps). Written by levelbot.\n";
        for (int f : gPrefix) out << f << "\n";
        for (int f : taps) out << f << "\n";
        out.close();
        if (!out) {
            std::fprintf(stderr, "levelbot: cannot write the tap list to '%s'; the taps:\n", outPath.c_str());
            for (int f : taps) std::fprintf(stderr, "%d\n", f);
            return 2;
        }
        std::fprintf(
            stderr,
            "done: %zu taps, portal at frame %d, %d keys, %d carrots, %d stomps, %d decisions, %.0f s\n",
            taps.size(), end, keys, carrots, stomps, decisions, seconds());
        return 0;
    };
    std::string why;
    while (true) {
        if (from >= o.maxFrames) {
            why = "reached frame " + std::to_string(from);
            break;
        }
        if (decisions >= o.maxDecisions) {
            why = std::to_string(decisions) + " decisions";
            break;
        }
        if (seconds() > o.timeLimit) {
            why = "time limit";
            break;
        }
        ++decisions;
        Options look = o;
        look.lookahead = lookahead;
        Decision d = Decide(o.level, route, taps, from, look, banned[taps.size()]);
        double bestScore = *std::max_element(d.scores.begin(), d.scores.end());
        if (bestScore <= kDead / 2 && lookahead > 20) {
            // Two taps may be too few for so many frames: look less far before going back.
            lookahead /= 2;
            std::fprintf(stderr, "frame %5d taps %3zu: every choice dies, look %d frames after the window\n",
                         from, taps.size(), lookahead);
            continue;
        }
        lookahead = o.lookahead;
        if (bestScore <= kDead / 2) {
            std::fprintf(stderr, "frame %5d taps %3zu: every choice dies, back\n", from, taps.size());
            // Drop the last tap and refuse it next time.
            if (taps.empty()) {
                why = "no way from the start";
                break;
            }
            int last = taps.back();
            taps.pop_back();
            banned.pop_back();
            banned.back().insert(last);
            from = fromStack.back();
            fromStack.pop_back();
            continue;
        }
        // A stopped rabbit gets its tap at once, as a player would give it, if that tap survives.
        if (d.stopped && d.candidates.size() > 1 && d.candidates[1] == from && d.scores[1] > kDead / 2) {
            std::fprintf(stderr, "frame %5d taps %3zu: tap %d (the rabbit waits for it)\n", from, taps.size(),
                         from);
            fromStack.push_back(from);
            taps.push_back(from);
            banned.emplace_back();
            from += 2;
            continue;
        }
        // Waiting wins every tie. Otherwise the tap goes in the middle of the first run of frames
        // that are as good as the best, not at its edge.
        if (d.scores[0] >= bestScore - o.tie) {
            std::fprintf(stderr, "frame %5d taps %3zu: wait (score %.1f)\n", from, taps.size(), d.scores[0]);
            if (bestScore >= kDone / 2) {
                if (int code = finish(); code >= 0) return code;
            }
            from += o.window / 2;
            continue;
        }
        size_t a = 1;
        while (d.scores[a] < bestScore - o.tie) ++a;
        size_t b = a;
        while (b + 1 < d.candidates.size() && d.scores[b + 1] >= bestScore - o.tie &&
               d.candidates[b + 1] == d.candidates[b] + 1)
            ++b;
        if (b + 1 == d.candidates.size() && d.candidates[a] > from) {
            // The run may go on past the window: look again from its start.
            std::fprintf(stderr, "frame %5d taps %3zu: good taps from %d on\n", from, taps.size(),
                         d.candidates[a]);
            from = d.candidates[a];
            continue;
        }
        int c = d.candidates[(a + b) / 2];
        std::fprintf(stderr, "frame %5d taps %3zu: tap %d (good %d-%d, score %.1f)\n", from, taps.size(), c,
                     d.candidates[a], d.candidates[b], bestScore);
        fromStack.push_back(from);
        taps.push_back(c);
        banned.emplace_back();
        from = c + 2;
        if (bestScore >= kDone / 2) {
            if (int code = finish(); code >= 0) return code;
        }
    }
    std::fprintf(stderr, "gave up (%s) after %d decisions, %.0f s; the taps so far:\n", why.c_str(),
                 decisions, seconds());
    for (int f : taps) std::fprintf(stderr, "%d\n", f);
    return 1;
}
