// The four boss arenas (content/levels/boss1.json ... boss4.json) with the game's own prefabs: the
// pursuer's chase to its stop mark, the seal's firing and death scene, the boar's patrol, charge
// and pen under the arena's wide view, the bulldog's stack and defeat scene at its viewpoint; and
// none of their running frames allocates (the counting allocator the benchmarks use).
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/Boss2Controller.h"
#include "game/bosses/Boss3Controller.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/camera/CameraMovement.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/hud/UI.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/level/UniversalTriggerController.h"
#include "game/player/PlayerController.h"

namespace {

std::string Arena(int n) {
    return engine::Resources::ContentPath("levels/boss" + std::to_string(n) + ".json");
}

template <class T>
T* Get(const char* name) {
    engine::GameObject* go = engine::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}

void RunSeconds(levelbot::LevelSession& s, float seconds) {
    s.RunTo(s.frame() + static_cast<int>(std::lround(seconds * 60)));
}

// The camera's view in world units.
struct View {
    float x0, y0, x1, y1;
};
View ViewOf(const engine::Camera& cam) {
    const engine::Vec3 c = cam.transform().position();
    const float h = cam.orthographicSize, w = h * cam.aspect();
    return {c.x - w, c.y - h, c.x + w, c.y + h};
}

void RunTrigger(const char* name) {
    auto* zone = Get<game::UniversalTriggerController>(name);
    ASSERT_NE(zone, nullptr) << name;
    zone->methods.Invoke();
}

}  // namespace

TEST(BossArenas, ThePursuerChasesTheRabbitToItsStopMarkAndSpeaksWithoutAnAllocation) {
    levelbot::LevelSession s(0, Arena(1));
    ASSERT_TRUE(s.loaded()) << s.error();
    s.Frame();
    engine::GameObject* hornet = engine::Find("Hornet");
    ASSERT_NE(hornet, nullptr);
    auto* boss = hornet->GetComponent<game::BossController>();
    engine::GameObject* speech = boss->textBox.get();  // inactive until the end: not found by name
    ASSERT_NE(speech, nullptr);
    s.RunTo(60);
    const float startX = hornet->transform().position().x;
    s.TapAt(s.frame() + 1);
    RunSeconds(s, 4.0f);  // the sign-in answers and the first seconds of the chase
    game::PlayerController* p = s.player();
    alloccount::Start();
    RunSeconds(s, 4.0f);
    const long allocations = alloccount::Stop();
    EXPECT_EQ(allocations, 0);
    const float gap = s.RabbitPos().x - hornet->transform().position().x;
    EXPECT_GT(gap, 70.0f);
    EXPECT_LE(gap, 81.0f);
    EXPECT_GT(hornet->transform().position().x, startX + 300);
    // To the stop mark: halted there, and half a second later the speech and the camera let go.
    for (int i = 0; i < 60 * 20 && boss->run; ++i) s.Frame();
    ASSERT_FALSE(boss->run);
    EXPECT_FALSE(p->gameOver);
    EXPECT_FALSE(speech->activeSelf());
    RunSeconds(s, 0.55f);
    EXPECT_TRUE(speech->activeSelf());
    EXPECT_TRUE(Get<game::CameraMovement>("Main Camera")->dropCamera);
    for (int i = 0; i < 60 * 5 && !p->lvlCompleted; ++i) s.Frame();
    EXPECT_TRUE(p->lvlCompleted) << "the portal lies in the still view after the stop mark";
}

TEST(BossArenas, TheSealFiresIntoItsSinkThenItsSceneDropsItIntoThePitWithoutAnAllocation) {
    levelbot::LevelSession s(0, Arena(2));
    ASSERT_TRUE(s.loaded()) << s.error();
    s.Frame();
    engine::GameObject* seal = engine::Find("Seal");
    ASSERT_NE(seal, nullptr);
    auto* boss = seal->GetComponent<game::Boss2Controller>();
    ASSERT_EQ(boss->pool().size(), 20u);
    RunSeconds(s, 10.0f);  // the first fish have reached the sink by now
    int flying = 0;
    for (const auto& f : boss->pool()) flying += f && f->activeSelf();
    EXPECT_GE(flying, 3);
    EXPECT_LE(flying, 5) << "fish should go home at the sink under the start block";
    alloccount::Start();
    RunSeconds(s, 6.0f);
    EXPECT_EQ(alloccount::Stop(), 0);

    const float sealY = seal->transform().position().y;
    RunTrigger("SealEnd");
    EXPECT_TRUE(s.player()->cutscene);
    // Between the scene's steps (here from the speech box at 0.3 s to the drop at 1.3 s) its frames
    // make nothing; the steps themselves switch things on.
    RunSeconds(s, 0.4f);
    alloccount::Start();
    RunSeconds(s, 0.8f);
    EXPECT_EQ(alloccount::Stop(), 0);
    RunSeconds(s, 2.9f);
    EXPECT_TRUE(engine::Find("SealSpeech")->activeSelf());
    EXPECT_TRUE(engine::Find("SealDust")->activeSelf());
    EXPECT_LT(seal->transform().position().y, sealY - 30) << "it falls into the pit under its floe";
    EXPECT_FALSE(s.player()->cutscene);
    EXPECT_EQ(Get<game::CameraMovement>("Main Camera")->target.get(), &s.player()->gameObject());
}

TEST(BossArenas, TheBoarsArenaIsFramedByItsViewTheBoarChargesAndThePenHoldsIt) {
    levelbot::LevelSession s(0, Arena(3));
    ASSERT_TRUE(s.loaded()) << s.error();
    s.Frame();
    engine::GameObject* boar = engine::Find("Boar");
    ASSERT_NE(boar, nullptr);
    auto* boss = boar->GetComponent<game::Boss3Controller>();
    RunSeconds(s, 1.0f);
    // Calm, it stays between its two marks.
    float lo = 1e9f, hi = -1e9f;
    alloccount::Start();
    for (int i = 0; i < 60 * 12; ++i) {
        s.Frame();
        lo = std::min(lo, boar->transform().position().x);
        hi = std::max(hi, boar->transform().position().x);
    }
    EXPECT_EQ(alloccount::Stop(), 0);
    const float calm1 = engine::Find("Calm1")->transform().position().x;
    const float calm2 = engine::Find("Calm2")->transform().position().x;
    EXPECT_GT(lo, calm1 - 20);
    EXPECT_LT(hi, calm2 + 20);
    EXPECT_GT(hi - lo, 100.0f);

    // The arena's view: the camera flies to (277, -58) and zooms out to 140; the arena floor and
    // the pen lie inside it.
    RunTrigger("ArenaView");
    RunSeconds(s, 1.2f);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->transform().position().x, 277.0f, 1.0f);
    EXPECT_NEAR(cam->transform().position().y, -58.0f, 1.0f);
    const View v = ViewOf(*cam);
    const engine::Vec3 pen = engine::Find("Pen")->transform().position();
    EXPECT_LT(v.x0, calm1);
    EXPECT_GT(v.x1, pen.x + 40);
    EXPECT_LT(v.y0, boar->transform().position().y - 30);

    // Seen ahead it charges; in the pen with the lever on, the door rises behind it.
    s.player()->transform().SetPosition(
        {boar->transform().position().x + (boss->faceRight ? 100.0f : -100.0f),
         boar->transform().position().y, 0});
    s.Frame();
    EXPECT_TRUE(boss->angry);
    auto* lever = Get<game::LeverController>("ArenaLever");
    lever->leverState = true;
    // As a charge after the rabbit brings it: into the pen's mouth, running right.
    boss->faceRight = true;
    boar->transform().SetPosition({pen.x - 40, boar->transform().position().y, 0});
    RunSeconds(s, 0.2f);
    EXPECT_TRUE(boss->bossLocked);
    EXPECT_TRUE(lever->blocked);
    auto* door = Get<game::MovingPlatformController>("PenDoor");
    const float doorY = door->transform().position().y;
    RunSeconds(s, 3.0f);
    EXPECT_NEAR(door->transform().position().y, doorY + 54, 1.0f);
    EXPECT_FALSE(Get<game::CameraMovement>("Main Camera")->dropCamera);
    EXPECT_NEAR(cam->orthographicSize * cam->aspect() / (16.0f / 9.0f), 75.0f, 1.5f);
    // Penned for good: it charges to and fro inside and never comes out.
    for (int i = 0; i < 60 * 10; ++i) {
        s.Frame();
        ASSERT_GT(boar->transform().position().x, door->transform().position().x) << "frame " << s.frame();
    }
}

TEST(BossArenas, TheBulldogsStackThrowsIntoItsSinkAndItsSceneLooksFromTheViewpointWithoutAnAllocation) {
    levelbot::LevelSession s(0, Arena(4));
    ASSERT_TRUE(s.loaded()) << s.error();
    s.Frame();
    auto* stack = Get<game::BarrelsInstantiate>("Stack");
    ASSERT_NE(stack, nullptr);
    RunSeconds(s, 12.0f);
    int rolling = 0;
    for (const auto& b : stack->pool()) rolling += b && b->activeSelf();
    EXPECT_GE(rolling, 1);
    EXPECT_LE(rolling, 4) << "barrels should go home at the sink under the start block";
    alloccount::Start();
    RunSeconds(s, 6.0f);
    EXPECT_EQ(alloccount::Stop(), 0);

    RunTrigger("Detonator");
    RunSeconds(s, 1.1f);
    const engine::Camera* cam = engine::Camera::main();
    EXPECT_NEAR(cam->transform().position().x, -1027.0f, 1.0f);
    EXPECT_NEAR(cam->transform().position().y, 532.0f, 1.0f);
    const View v = ViewOf(*cam);
    const engine::Vec3 dog = engine::Find("Dog")->transform().position();
    const engine::Vec3 sink = engine::Find("Sink1")->transform().position();
    EXPECT_TRUE(v.x0 < sink.x && v.x1 > dog.x + 20 && v.y0 < dog.y - 40 && v.y1 > dog.y + 60)
        << "view " << v.x0 << ".." << v.x1 << " x " << v.y0 << ".." << v.y1;
    alloccount::Start();  // between the scene's steps (the fuse, the blast, the shake) nothing is made
    RunSeconds(s, 0.5f);
    EXPECT_EQ(alloccount::Stop(), 0);
    RunSeconds(s, 7.5f);
    EXPECT_TRUE(engine::Find("Smoke1")->activeSelf());
    EXPECT_FALSE(s.player()->cutscene);
    EXPECT_FALSE(stack->spawning);
}

namespace {

// What a recorded run through an arena came to.
struct ArenaOutcome {
    bool portal = false;
    bool died = false;
    int keys = 0;
    bool sceneHeld = false;  // a boss scene held the rabbit at some point
    bool encounterDone = false;
};

// Plays content/levels/bossN.json with its recorded run (tests/e2e/levels/bossN.taps) to the portal,
// watching the encounter: the seal dropped by its scene, the boar charging at the rabbit (which
// jumps it), the stack blown up.
ArenaOutcome PlayArena(int n) {
    ArenaOutcome out;
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(
        std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/boss" + std::to_string(n) + ".taps", &error);
    EXPECT_TRUE(error.empty()) << error;
    if (!error.empty()) return out;
    levelbot::LevelSession s(0, Arena(n));
    EXPECT_TRUE(s.loaded()) << s.error();
    if (!s.loaded()) return out;
    s.PlayRun(taps);
    s.Frame();
    game::PlayerController* p = s.player();
    const float sealY = n == 2 ? engine::Find("Seal")->transform().position().y : 0;
    for (int i = 0; i < 60 * 60 && !p->lvlCompleted; ++i) {
        s.Frame();
        out.died |= p->gameOver && !p->lvlCompleted;
        out.sceneHeld |= p->cutscene;
        if (n == 2) out.encounterDone |= engine::Find("Seal")->transform().position().y < sealY - 30;
        if (n == 3) out.encounterDone |= Get<game::Boss3Controller>("Boar")->angry;
        if (n == 4) out.encounterDone |= !Get<game::BarrelsInstantiate>("Stack")->spawning;
    }
    out.portal = p->lvlCompleted;
    out.keys = s.ui() ? s.ui()->keysCollected : 0;
    return out;
}

}  // namespace

// The arenas stand in for the boss levels of worlds not built yet: each is played through by a
// recorded run (found by the level bot) that takes its three keys, lives through the encounter and
// reaches the portal.
TEST(BossArenas, EachArenaIsPlayedThroughTheEncounterToThePortalWithItsThreeKeys) {
    struct Case {
        int arena;
        bool heldByAScene;  // the seal's and the bulldog's scenes hold the rabbit; the pen does not
    };
    for (const Case c : {Case{2, true}, Case{3, false}, Case{4, true}}) {
        SCOPED_TRACE("boss" + std::to_string(c.arena) + ".json");
        const ArenaOutcome out = PlayArena(c.arena);
        EXPECT_TRUE(out.portal);
        EXPECT_FALSE(out.died);
        EXPECT_EQ(out.keys, 3);
        EXPECT_EQ(out.sceneHeld, c.heldByAScene);
        EXPECT_TRUE(out.encounterDone);
    }
}
