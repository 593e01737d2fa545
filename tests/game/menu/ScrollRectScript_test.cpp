#include "game/menu/ScrollRectScript.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "game/services/SavingScript.h"

using engine::Vec2;
using menu_test::kWorld;
using menu_test::MenuFixture;

namespace {

float MapX(MenuFixture& m) {
    return m.map->transform().position().x;
}

// A drag by `dx` pixels over `frames` frames from a point clear of flags and buttons, then released.
void Drag(MenuFixture& m, float dx, int frames = 10) {
    const Vec2 from{640, 600};
    m.Press(from);
    for (int i = 1; i <= frames; ++i)
        m.Move({from.x + dx * static_cast<float>(i) / static_cast<float>(frames), from.y});
    m.Release({from.x + dx, from.y});
}

void FromMapAt(MenuFixture& m, int lastStage) {
    m.Activate([&](game::SavingScript& s) {
        s.startMenuFromMap = true;
        s.lastCompletedStage = lastStage;
    });
}

}  // namespace

// The map follows the finger at 2 / dpi × the camera's size per pixel of world movement, and does
// not glide while it is held.
TEST(ScrollRectDrag, TheMapFollowsTheFingerAndWaitsWhileHeld) {
    MenuFixture m;
    FromMapAt(m, 0);
    m.Seconds(0.5f);
    const float x0 = MapX(m);
    m.Press({640, 600});
    m.Move({632, 600});  // 8 pixels left
    const float perPixel = 2.0f / engine::Screen::dpi() * m.camera->orthographicSize *
                           (m.camera->HalfExtents().x * 2 / static_cast<float>(engine::Screen::width()));
    EXPECT_NEAR(MapX(m), x0 - 8 * perPixel, 1e-2f);
    const float held = MapX(m);
    m.Frame(20);
    EXPECT_FLOAT_EQ(MapX(m), held);  // no glide while held
    m.Release({632, 600});
    m.Seconds(2.0f);
    EXPECT_NEAR(MapX(m), 0.0f, 0.05f);  // a small drag glides back
}

// A drag past a fortieth of the view's half width picks the neighbouring world (only one, however
// far the drag went); the first and last worlds have nothing further out.
TEST(ScrollRectDrag, ADragPastTheThresholdPicksTheNeighbouringWorld) {
    struct Case {
        const char* name;
        int startWorld;  // 0-based
        float dx;        // pixels
        int endWorld;
    } cases[] = {
        {"small drag left", 0, -4, 0},
        {"drag left past the threshold", 0, -30, 1},
        {"long drag left: still one world", 0, -600, 1},
        {"drag right from world 2", 1, 30, 0},
        {"drag right at the first world", 0, 60, 0},
        {"drag left at the last world", 9, -60, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m(54);
        FromMapAt(m, c.startWorld == 9 ? 48 : c.startWorld == 1 ? 5 : 0);
        m.Seconds(2.5f);
        ASSERT_NEAR(MapX(m), -c.startWorld * kWorld, 0.5f);
        Drag(m, c.dx);
        m.Seconds(2.5f);
        EXPECT_NEAR(MapX(m), -c.endWorld * kWorld, 0.5f);
    }
}

// Beyond its bounds a drag no longer moves the map; the glide brings it back.
TEST(ScrollRectDrag, BeyondItsBoundsTheMapStopsFollowing) {
    MenuFixture m;
    FromMapAt(m, 0);
    m.map->transform().SetPosition({m.scroller->panelOffsetLEFT + 1, 0, 0});
    m.Press({640, 600});
    m.Move({900, 600});
    EXPECT_FLOAT_EQ(MapX(m), m.scroller->panelOffsetLEFT + 1);
    m.Release({900, 600});
    m.Seconds(2.5f);
    EXPECT_NEAR(MapX(m), 0.0f, 0.5f);
}

// Presses that are not a finger on the map leave it alone: a key's tap (off the screen), a press on
// a button over the map, any press while the screens change.
TEST(ScrollRectDrag, KeyTapsAndPressesOnButtonsDoNotDragTheMap) {
    MenuFixture m;
    FromMapAt(m, 0);
    m.Seconds(0.5f);
    m.Press({-1, -1});
    m.Move({-1, -1});
    EXPECT_FALSE(m.scroller->dragging());
    m.Release({-1, -1});
    const Vec2 play = MenuFixture::CentreOf(m.playButton);
    m.Press(play);
    m.Move({play.x - 300, play.y});
    EXPECT_FALSE(m.scroller->dragging());
    EXPECT_NEAR(MapX(m), 0.0f, 1e-3f);
    m.Release({play.x - 300, play.y});
}

TEST(ScrollRectGlide, OpeningTheMapGlidesToTheWorldOfTheNextLevel) {
    struct Case {
        int lastStage, world;  // 1-based world
    } cases[] = {{0, 1}, {4, 1}, {5, 2}, {10, 2}, {21, 4}, {47, 9}, {48, 10}, {53, 10}, {54, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastStage);
        MenuFixture m(54);
        FromMapAt(m, c.lastStage);
        EXPECT_EQ(m.scroller->snapTarget().x, -(c.world - 1) * kWorld);
        m.Seconds(2.5f);
        EXPECT_EQ(m.scroller->currentWorldIndex(), c.world - 1);
    }
    // A stored stage beyond the last level leaves the glide where it was.
    MenuFixture m(54);
    FromMapAt(m, 60);
    EXPECT_EQ(m.scroller->snapTarget().x, 0.0f);
}

TEST(ScrollRectGlide, TheGlideClosesAShareOfTheWayEachFrame) {
    MenuFixture m;
    FromMapAt(m, 0);
    m.scroller->GlideToWorld(1);
    const float x0 = MapX(m);
    m.Frame();
    const float k = m.scroller->snapSpeed * menu_test::kFrame;
    EXPECT_NEAR(MapX(m), x0 + (-kWorld - x0) * k, 1e-3f);
}

TEST(ScrollRectWheel, TheWheelAndTheArrowButtonsTurnTheMapAWorldAtATime) {
    MenuFixture m(54);
    FromMapAt(m, 0);
    m.engine->GetSystem<engine::Input>().QueuePointerMove({640, 600});
    m.engine->GetSystem<engine::Input>().QueueScroll({0, -1});
    m.Frame();
    EXPECT_EQ(m.scroller->snapTarget().x, -kWorld);
    m.engine->GetSystem<engine::Input>().QueueScroll({0, -1});
    m.Frame();
    EXPECT_EQ(m.scroller->snapTarget().x, -2 * kWorld);
    m.engine->GetSystem<engine::Input>().QueueScroll({0, 1});
    m.Frame();
    EXPECT_EQ(m.scroller->snapTarget().x, -kWorld);
    m.scroller->PreviousWorld();
    m.scroller->PreviousWorld();  // nothing before world 1
    EXPECT_EQ(m.scroller->snapTarget().x, 0.0f);
    for (int i = 0; i < 12; ++i) m.scroller->NextWorld();
    EXPECT_EQ(m.scroller->snapTarget().x, -9 * kWorld);
}
