// Saws: back and forth between the borders along the carrier's right (or up) direction, one
// "Bounce" per approach, fired within 6 units of the border ahead.
#include "game/enemies/SawController.h"

#include <string>

#include <gtest/gtest.h>

#include "EnemiesSupport.h"
#include "engine/core/Engine.h"

using namespace enemy_test;
using level_test::kFrame;

namespace {

// Borrowed pointers into the fixture's scene, so a rig is used only while its LevelFixture lives.
struct SawRig {
    game::SawController* saw;
    GameObject* blade;
    engine::Animator* anim;
};

// Builds a carrier with the blade as its child. The blade is placed by local position, so the
// borders and bladeStart are offsets from the carrier, not world points. The tests call it before
// Activate, so the controller has its borders, blade and speed by the first frame.
SawRig AddSaw(LevelFixture& f, bool vertical, Vec2 leftBorder, Vec2 rightBorder, Vec2 bladeStart, float speed,
              float rotation = 0) {
    GameObject* go = f.building->CreateGameObject("Saw");
    go->transform().SetPosition({600, 200, 0});
    go->transform().SetRotation(rotation);
    engine::Animator* a = AddAnimator(go);
    GameObject* blade = f.building->CreateGameObject("Blade", &go->transform());
    blade->SetTag("Obstacle");
    blade->transform().SetLocalPosition({bladeStart.x, bladeStart.y, 0});
    auto* circle = blade->AddComponent<engine::CircleCollider2D>();
    circle->radius = 7;
    circle->isTrigger = true;
    auto* s = go->AddComponent<game::SawController>();
    s->vertical = vertical;
    s->leftBorder = leftBorder;
    s->rightBorder = rightBorder;
    s->saw = blade;
    s->speed = speed;
    return {s, blade, a};
}

struct TrackCase {
    const char* name;
    bool vertical;
    float rotation;
};

class SawTrack : public ::testing::TestWithParam<TrackCase> {};

}  // namespace

// At 60 units a second the blade travels one unit a frame. From 0 it reaches 30 near frame 30, -30
// near frame 90 and 30 again near frame 150, so 165 frames hold exactly three approaches and three
// turns.
TEST_P(SawTrack, GoesToTheRightBorderFirstBouncesOncePerApproachAndTurnsThere) {
    const TrackCase& c = GetParam();
    LevelFixture f;
    Vec2 L = c.vertical ? Vec2{0, -30} : Vec2{-30, 0};
    Vec2 R = c.vertical ? Vec2{0, 30} : Vec2{30, 0};
    SawRig rig = AddSaw(f, c.vertical, L, R, {0, 0}, 60, c.rotation);
    f.Activate();
    auto coord = [&] {
        engine::Vec3 p = rig.blade->transform().localPosition();
        return c.vertical ? p.y : p.x;
    };
    auto other = [&] {
        engine::Vec3 p = rig.blade->transform().localPosition();
        return c.vertical ? p.x : p.y;
    };
    int bounces = 0;
    float lo = 0, hi = 0;
    bool wasLeft = false;
    std::string turns;
    for (int i = 0; i < 165; ++i) {  // 2.75 s: 165 units, past the third turn
        f.Frame();
        if (LevelFixture::Triggered(rig.anim, "Bounce")) {
            ++bounces;
            // The trigger stays set until it is reset, and without this one bounce would be
            // counted again on the next frame. Below, adding x and y of a border gives its
            // coordinate on either axis, because the other component is zero.
            rig.anim->ResetTrigger("Bounce");
            // Fired near the border ahead, before turning there.
            const float ahead = rig.saw->movingLeft() ? coord() - L.x - L.y : (R.x + R.y) - coord();
            EXPECT_LE(ahead, game::SawController::kBounceDistance + 1e-3f) << "frame " << i;
            // The lower limit is one frame's travel below the bounce distance: with 6 units and a
            // step of 1, the bounce must come between 6 and 5 units out, on the first frame in
            // range.
            EXPECT_GE(ahead, game::SawController::kBounceDistance - 60 * kFrame - 1e-3f) << "frame " << i;
        }
        // The letter names the border just left behind: starting to move left means the turn was
        // at the right one.
        if (rig.saw->movingLeft() != wasLeft) turns += rig.saw->movingLeft() ? "R" : "L";
        wasLeft = rig.saw->movingLeft();
        lo = std::min(lo, coord());
        hi = std::max(hi, coord());
        EXPECT_NEAR(other(), 0.0f, 1e-3f);  // only along its track
    }
    EXPECT_EQ(turns, "RLR");
    EXPECT_EQ(bounces, 3);
    EXPECT_GE(lo, -30 - 1.0f - 1e-3f);  // overshoot by at most one frame's travel
    EXPECT_LE(hi, 30 + 1.0f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Enemies, SawTrack,
                         ::testing::Values(TrackCase{"Horizontal", false, 0}, TrackCase{"Vertical", true, 0}),
                         [](const ::testing::TestParamInfo<TrackCase>& i) {
                             // GoogleTest builds the test's name from this, so it must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

TEST(SawTrack, ABladePlacedBeyondTheRightBorderTurnsOnTheFirstFrame) {
    LevelFixture f;
    SawRig rig = AddSaw(f, false, {-30, 0}, {30, 0}, {50, 0}, 60);
    f.Activate();  // runs the first frame
    EXPECT_TRUE(rig.saw->movingLeft());
    const float x = rig.blade->transform().localPosition().x;
    f.Frame(10);
    EXPECT_LT(rig.blade->transform().localPosition().x, x - 5);
}

// The saw only moves the blade: the harm is the rabbit's own reaction to the blade's tag.
TEST(SawTrack, TheBladeKillsTheRabbitItSweepsInto) {
    // The run is not started, so the blade comes to the rabbit. Its whole 80-unit track takes
    // about 1.33 s, inside the 2 s limit.
    LevelFixture f;
    SawRig rig = AddSaw(f, false, {-40, 0}, {40, 0}, {-40, 0}, 60);
    rig.saw->transform().SetPosition({0, 12, 0});
    f.Activate();
    EXPECT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 2.0f));
}
