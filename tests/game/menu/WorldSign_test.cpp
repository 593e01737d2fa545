#include "game/menu/WorldSign.h"

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/core/Camera.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/StageCounter.h"
#include "game/services/SavingScript.h"

using engine::Vec2;
using menu_test::kWorld;
using menu_test::MenuFixture;

// A world's sign that shows in the view (the map pulled back part way towards world 1 from world 2)
// glides the map to that world when tapped, although the pull alone would have chosen world 1; a
// drag that starts on it is a drag of the map, not a tap.
TEST(WorldSign, TappingAWorldsSignGlidesThere) {
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "drag" : "tap");
        MenuFixture m(12);
        m.Activate([](game::SavingScript& s) {
            s.startMenuFromMap = true;
            s.lastCompletedStage = 5;  // the map opens on world 2
        });
        m.Seconds(2.0f);
        ASSERT_EQ(m.scroller->currentWorldIndex(), 1);
        m.map->transform().SetPosition({-kWorld + 60, 0, 0});
        m.Frame();
        const engine::Vec3 sign = m.counters[1]->transform().position();
        const Vec2 at = m.ScreenOf({sign.x, sign.y, 0});
        ASSERT_GT(at.x, 0.0f);
        m.Press(at);
        m.Release({at.x + (drag ? 80.0f : 0.0f), at.y});
        m.Seconds(2.5f);
        EXPECT_NEAR(m.map->transform().position().x, drag ? 0.0f : -kWorld, 0.5f);
    }
}
