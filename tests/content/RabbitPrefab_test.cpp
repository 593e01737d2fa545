// The rabbit prefab (content/prefabs/Rabbit.json) as the world tuning sets it: on flat ground a
// jump rises about two and a half tiles and carries the rabbit about sixty units, a double jump
// at the top of the first about five tiles. Levels are built to these figures (gaps, ledges).
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "game/player/PlayerController.h"

using level_test::LevelFixture;
using level_test::Part;
using level_test::Parts;

namespace {

struct Arc {
    float height = 0, length = 0;
    int frames = 0;
};

// Jumps from a run on flat ground; with `airTapAtTop`, taps again when the rabbit stops rising.
Arc Jump(bool airTapAtTop) {
    Parts parts;
    parts.rabbit = Part::Prefab;
    parts.interface = Part::None;
    LevelFixture f(parts);
    f.Activate();
    f.StartRun();
    f.Frame(20);
    EXPECT_TRUE(f.player->groundState.groundTouch);
    const engine::Vec2 start = f.RabbitPos();
    f.Tap();
    Arc arc;
    float top = start.y;
    bool tapped = !airTapAtTop;
    while (arc.frames < 240 && !(arc.frames > 3 && f.player->groundState.groundTouch)) {
        if (!tapped && f.RabbitVelocity().y <= 0) {
            f.QueueTap();
            tapped = true;
        }
        f.Frame();
        ++arc.frames;
        top = std::max(top, f.RabbitPos().y);
    }
    arc.height = top - start.y;
    arc.length = f.RabbitPos().x - start.x;
    return arc;
}

}  // namespace

TEST(RabbitJump, GroundAndDoubleJumpsKeepTheirHeightAndLength) {
    struct Case {
        const char* name;
        bool airTap;
        float lowest, highest;  // height, units
        float shortest, longest;
    };
    const Case cases[] = {
        {"ground jump", false, 41, 46, 55, 68},
        {"double jump at the top", true, 80, 92, 98, 120},
    };
    for (const Case& c : cases) {
        const Arc arc = Jump(c.airTap);
        std::printf("%s: rises %.1f units, covers %.1f in %d frames\n", c.name, arc.height, arc.length,
                    arc.frames);
        EXPECT_GE(arc.height, c.lowest) << c.name;
        EXPECT_LE(arc.height, c.highest) << c.name;
        EXPECT_GE(arc.length, c.shortest) << c.name;
        EXPECT_LE(arc.length, c.longest) << c.name;
    }
}
