// Level 4 left standing at its start: walkers patrol, the spike enemy keeps its rhythm, the saw
// runs and the spawner throws barrels that roll, drop, turn and sink, over and over. None of these
// running frames may allocate (the counting allocator the benchmarks use).
#include <string>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/EnemyController.h"

TEST(EnemiesNoAllocation, WalkingEnemiesAndRollingBarrelsAllocateNothingFrameAfterFrame) {
    levelbot::LevelSession s(4);
    ASSERT_TRUE(s.loaded()) << s.error();
    auto* spawner = engine::FindObjectOfType<game::BarrelsInstantiate>();
    ASSERT_NE(spawner, nullptr);
    s.RunTo(300);  // the level's first seconds: sign-in answers, the first barrels out of the pool

    ASSERT_FALSE(spawner->pool().empty());
    engine::GameObject* first = spawner->pool()[0].get();
    ASSERT_NE(first, nullptr);
    int throwsOfTheFirst = 0;
    bool wasOut = first->activeSelf();
    alloccount::Start();
    for (int i = 0; i < 60 * 30; ++i) {  // half a minute: every barrel's round trip twice over
        s.Frame();
        if (first->activeSelf() && !wasOut) ++throwsOfTheFirst;
        wasOut = first->activeSelf();
    }
    const long allocations = alloccount::Stop();

    int rolling = 0;
    for (const auto& b : spawner->pool())
        if (b && b->activeSelf()) ++rolling;
    EXPECT_GT(rolling, 0) << "no barrel rolling at the end";
    EXPECT_GE(throwsOfTheFirst, 1) << "the first barrel never came back through the sink to be thrown again";
    auto* walker =
        engine::Find("Walker3") ? engine::Find("Walker3")->GetComponent<game::EnemyController>() : nullptr;
    ASSERT_NE(walker, nullptr);
    EXPECT_GT(walker->currentRunSpeed(), 0.0f);
    EXPECT_EQ(allocations, 0);
}
