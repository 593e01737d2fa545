// A checkpoint is where the rabbit stands again after a continue, waiting for the start tap: no
// patrolling walker, rolling barrel or sliding saw may reach it there. For every checkpoint of every
// level (of the build list, and the level files beyond it) the rabbit is stood at the flag as a continue
// leaves it and watched, untapped, for long enough that every patrol has turned a few times.
#include <cmath>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "game/player/PlayerController.h"

namespace {

constexpr int kWatchFrames = 45 * 60;
constexpr int kMaxCheckpoints = 3;
// How close a moving hazard may come to the waiting rabbit's body: a tile to each side (it may be
// walking towards the flag and turn later next time), a little above and below.
constexpr float kSideMargin = 18.0f;
constexpr float kUpDownMargin = 2.0f;

struct Stand {
    levelbot::KnownLevel known;
    int checkpoint;
};

void PrintTo(const Stand& s, std::ostream* os) {
    *os << "level " << s.known.level << ", checkpoint " << s.checkpoint;
}

std::vector<Stand> Stands() {
    std::vector<Stand> stands;
    for (const levelbot::KnownLevel& l : levelbot::LevelSession::KnownLevels()) {
        levelbot::LevelSession s(l.level, l.file);
        if (!s.loaded()) continue;  // the content check and the level play tests report it
        for (int k = 1; k <= kMaxCheckpoints; ++k)
            if (engine::FindWithTag("Checkpoint_" + std::to_string(k))) stands.push_back({l, k});
    }
    return stands;
}

bool Overlap(const engine::Bounds& a, const engine::Bounds& b, float side, float upDown) {
    return std::abs(a.center.x - b.center.x) < a.extents.x + b.extents.x + side &&
           std::abs(a.center.y - b.center.y) < a.extents.y + b.extents.y + upDown;
}

struct Hazard {
    engine::Collider2D* collider;
    engine::Vec2 start;
};

// What can kill the rabbit: living enemies ("Enemy") and obstacles (spikes, saw blades, barrels),
// by their active solid or trigger colliders.
void Hazards(std::vector<Hazard>& out) {
    out.clear();
    std::vector<engine::GameObject*> objects;
    for (const char* tag : {"Enemy", "Obstacle"}) {
        engine::FindGameObjectsWithTag(tag, objects);
        for (engine::GameObject* go : objects) {
            if (!go->activeInHierarchy()) continue;
            for (auto& c : go->components())
                if (auto* collider = dynamic_cast<engine::Collider2D*>(c.get());
                    collider && collider->isActiveAndEnabled())
                    out.push_back({collider, go->transform().position().xy()});
        }
    }
}

class CheckpointSafety : public ::testing::TestWithParam<Stand> {};

}  // namespace

TEST_P(CheckpointSafety, NothingReachesTheRabbitWaitingAtTheFlag) {
    const auto& [known, checkpoint] = GetParam();
    levelbot::LevelSession s(known.level, known.file);
    ASSERT_TRUE(s.loaded()) << s.error();
    ASSERT_TRUE(s.StartAtCheckpoint(checkpoint)) << s.error();
    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    auto* body = p->GetComponent<engine::Collider2D>();
    ASSERT_NE(body, nullptr);
    const engine::Vec2 stand = s.RabbitPos();

    // Hazards come and go (barrels are thrown from a pool), so they are gathered every frame; one
    // counts as moving once it is away from where it was first seen.
    std::vector<Hazard> hazards;
    std::unordered_map<const engine::Collider2D*, engine::Vec2> firstSeen;
    for (int i = 0; i < kWatchFrames; ++i) {
        s.Frame();
        ASSERT_FALSE(p->gameOver) << "the rabbit died waiting at the flag, frame " << s.frame();
        ASSERT_LT(std::hypot(s.RabbitPos().x - stand.x, s.RabbitPos().y - stand.y), 1.0f)
            << "the waiting rabbit was moved, frame " << s.frame();
        const engine::Bounds rabbit = body->bounds();
        Hazards(hazards);
        for (const Hazard& h : hazards) {
            const engine::Vec2 first = firstSeen.try_emplace(h.collider, h.start).first->second;
            const engine::Vec2 now = h.collider->gameObject().transform().position().xy();
            const bool moving = std::hypot(now.x - first.x, now.y - first.y) > 0.5f;
            const engine::Bounds b = h.collider->bounds();
            const bool close =
                moving ? Overlap(rabbit, b, kSideMargin, kUpDownMargin) : Overlap(rabbit, b, 0, 0);
            ASSERT_FALSE(close) << h.collider->gameObject().name() << " (" << h.collider->gameObject().tag()
                                << ") at (" << b.center.x << ", " << b.center.y << ") reaches the rabbit at ("
                                << rabbit.center.x << ", " << rabbit.center.y << "), frame " << s.frame();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BuildList, CheckpointSafety, ::testing::ValuesIn(Stands()),
                         [](const ::testing::TestParamInfo<Stand>& i) {
                             return "Level" + std::to_string(i.param.known.level) + "Checkpoint" +
                                    std::to_string(i.param.checkpoint);
                         });
