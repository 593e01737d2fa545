// What the level camera shows along every recorded run: the ground under the rabbit stays in view.
// A high jump, a drop or a shaft whose floor leaves the view leaves the rabbit hanging in an empty
// sky, and the player cannot see where it will land. The ground is any "Floor" the view shows below
// the rabbit's feet: a floor, or the wall of a cliff the rabbit rises or falls beside.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/core/Camera.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider2D.h"
#include "game/player/PlayerController.h"

namespace {

struct RecordedRun {
    int level;
    int checkpoint;  // 0: from the start
    std::string taps;
    std::string file;  // the level file of a level beyond the build list; empty: the list's
};

std::string Name(const RecordedRun& r) {
    return "Level" + std::to_string(r.level) + (r.file.empty() ? "" : "File") +
           (r.checkpoint ? "Checkpoint" + std::to_string(r.checkpoint) : "");
}

void PrintTo(const RecordedRun& r, std::ostream* os) {
    *os << Name(r);
}

// The runs of the build list's levels, then those of the level files beyond the list (played from
// their file, as the level play test does).
std::vector<RecordedRun> Runs() {
    std::vector<RecordedRun> runs;
    const std::string dir = std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/";
    for (const levelbot::KnownLevel& l : levelbot::LevelSession::KnownLevels()) {
        const std::string base = dir + "level" + std::to_string(l.level);
        if (!std::filesystem::exists(base + ".taps")) continue;
        runs.push_back({l.level, 0, base + ".taps", l.file});
        for (int k = 1; k <= 3; ++k)
            if (std::filesystem::exists(base + ".cp" + std::to_string(k) + ".taps"))
                runs.push_back({l.level, k, base + ".cp" + std::to_string(k) + ".taps", l.file});
    }
    return runs;
}

class LevelView : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(LevelView, TheGroundUnderTheRabbitIsAlwaysInView) {
    const RecordedRun& run = GetParam();
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(run.taps, &error);
    ASSERT_TRUE(error.empty()) << error;
    levelbot::LevelSession s(run.level, run.file);
    ASSERT_TRUE(s.loaded()) << s.error();
    engine::Screen::SetSize(1280, 720);  // before the level's first frame sizes the camera
    if (run.checkpoint) {
        ASSERT_TRUE(s.StartAtCheckpoint(run.checkpoint)) << s.error();
    }
    for (int f : taps) s.TapAt(f);

    std::vector<const engine::Collider2D*> ground;
    for (const auto& o : engine::Engine::Current().activeScene().objects())
        if (o->CompareTag("Floor"))
            for (const auto& c : o->components())
                if (auto* col = dynamic_cast<const engine::Collider2D*>(c.get())) ground.push_back(col);
    ASSERT_FALSE(ground.empty());

    // The camera follows with a short lag, so landing from a high jump can lose the ground for a
    // frame or two; a tenth of a second is the least a player would notice.
    constexpr int kNoticeable = 6;
    int blind = 0;
    std::string stretches;  // every noticeable stretch of frames without ground in view, "first-last"
    auto closeStretch = [&] {
        if (blind >= kNoticeable)
            stretches += (stretches.empty() ? "" : ", ") + std::to_string(s.frame() - blind) + "-" +
                         std::to_string(s.frame() - 1);
        blind = 0;
    };
    for (int frame = 0; frame < 60 * 240; ++frame) {
        s.Frame();
        game::PlayerController* p = s.player();
        ASSERT_TRUE(p);
        if (p->lvlCompleted) break;
        // A dead or halted rabbit is not playing: the view may go where the death takes it.
        bool seen = p->gameOver || p->playerStop;
        if (!seen) {
            engine::Camera* cam = engine::Camera::main();
            ASSERT_TRUE(cam);
            const engine::Vec3 c = cam->transform().position();
            const engine::Vec2 half = cam->HalfExtents();
            const engine::Vec2 rabbit = s.RabbitPos();
            // The part of the view under the rabbit: from the view's bottom up to the rabbit.
            const float left = c.x - half.x, right = c.x + half.x, bottom = c.y - half.y;
            for (const engine::Collider2D* g : ground) {
                const engine::Bounds b = g->bounds();
                seen = seen ||
                       (b.max().x > left && b.min().x < right && b.max().y > bottom && b.min().y < rabbit.y);
            }
        }
        if (seen)
            closeStretch();
        else
            ++blind;
    }
    closeStretch();
    EXPECT_EQ(stretches, "") << Name(run) << ": frames with no ground under the rabbit in view";
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelView, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<RecordedRun>& i) { return Name(i.param); });

}  // namespace
