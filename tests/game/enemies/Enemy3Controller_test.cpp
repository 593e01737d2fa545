// The spike enemy: its rhythm (down first), what a touch does in each phase, and that a stomped
// one stays dead and harmless for the half second before it goes.
#include "game/enemies/Enemy3Controller.h"

#include <gtest/gtest.h>

#include "EnemiesSupport.h"
#include "engine/core/Engine.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using namespace enemy_test;

namespace {

void PlaceAbove(LevelFixture& f, GameObject& enemy, float dx) {
    const engine::Vec3 e = enemy.transform().position();
    f.rabbit->transform().SetPosition({e.x + dx, e.y + 17, 0});
}

}  // namespace

TEST(SpikeEnemy, SpikesStartDownAndAlternateEveryTimerLength) {
    LevelFixture f;
    game::Enemy3Controller* e = AddSpikeEnemy(f, {400, 0}, 1.0f);
    auto* anim = e->gameObject().GetComponent<engine::Animator>();
    f.Activate();
    const struct {
        float at;  // seconds after the start
        bool deadly;
        const char* tag;
    } phases[] = {{0.5f, false, "Untagged"},
                  {1.5f, true, "Obstacle"},
                  {2.5f, false, "Untagged"},
                  {3.5f, true, "Obstacle"},
                  {4.5f, false, "Untagged"}};
    float now = 0;
    for (const auto& p : phases) {
        f.Seconds(p.at - now);
        now = p.at;
        EXPECT_EQ(e->isDeadly(), p.deadly) << p.at;
        EXPECT_EQ(e->gameObject().tag(), p.tag) << p.at;
        if (p.at == 1.5f) {
            EXPECT_TRUE(LevelFixture::Triggered(anim, "SpikesUp"));
            anim->ResetTrigger("SpikesUp");
        }
        if (p.at == 2.5f) {
            EXPECT_TRUE(LevelFixture::Triggered(anim, "SpikesDown"));
        }
    }
}

// Spikes up: the rabbit's own hazard handling kills it, and the enemy counts nothing.
TEST(SpikeEnemy, RunningIntoRaisedSpikesKillsThroughTheObstacleTagOnly) {
    LevelFixture f;
    game::Enemy3Controller* e = AddSpikeEnemy(f, {200, 0}, 2.0f);
    f.Activate();
    f.Seconds(2.1f);
    ASSERT_TRUE(e->isDeadly());
    PlaceAbove(f, e->gameObject(), 0);
    f.player->gameOver = false;
    // The enemy's own handler ignores a stomp-shaped touch while the spikes are up.
    Touch(e->gameObject(), *f.rabbit);
    EXPECT_FALSE(e->isStomped());
    EXPECT_FALSE(f.player->gameOver);
    // A real run into it: dead by the tag.
    f.rabbit->transform().SetPosition({150, 8.2f, 0});
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 1.0f));
    EXPECT_EQ(f.store->killedEnemies, 0);
    EXPECT_FALSE(e->isStomped());
}

// After a stomp its colliders stay solid for half a second: touching it again, from the side or
// from above, neither kills the rabbit nor counts a second defeat; the spikes never rise again.
TEST(SpikeEnemy, AStompedSpikeEnemyIgnoresEveryLaterTouchAndStaysDown) {
    LevelFixture f;
    game::Enemy3Controller* e = AddSpikeEnemy(f, {400, 0}, 0.4f);
    f.Activate();
    f.StartRun();
    PlaceAbove(f, e->gameObject(), 3);
    Touch(e->gameObject(), *f.rabbit);
    ASSERT_TRUE(e->isStomped());
    EXPECT_EQ(f.store->killedEnemies, 1);
    EXPECT_FALSE(e->playerCheckerL->activeSelf());
    EXPECT_FALSE(e->playerCheckerR->activeSelf());
    // A side touch, then a second landing.
    const engine::Vec3 p = e->transform().position();
    f.rabbit->transform().SetPosition({p.x - 14, p.y, 0});
    Touch(e->gameObject(), *f.rabbit);
    PlaceAbove(f, e->gameObject(), 0);
    Touch(e->gameObject(), *f.rabbit);
    EXPECT_FALSE(f.player->gameOver);
    EXPECT_EQ(f.store->killedEnemies, 1);
    engine::Ref<GameObject> obj = &e->gameObject();
    for (int i = 0; i < 33; ++i) {  // through the next phase change (0.4 s) until it is gone (0.5 s)
        f.Frame();
        if (obj) {
            EXPECT_EQ(obj->tag(), "EnemyDied");
        }
    }
    EXPECT_FALSE(obj);
}
