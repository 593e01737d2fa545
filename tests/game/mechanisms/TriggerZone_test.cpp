/*
 * Checks the trigger zone that runs a list of named calls when the rabbit enters it. ZoneCounter
 * is a small target component; once RegisterCounter has put its methods into the type registry, a
 * zone can call them by name and the tests count the hits. Some tests build the zone in code and
 * drive the rabbit through it, before and after a death. Others build a scene from JSON text, to
 * check that call names resolve while loading and that a wrong one stops the load with a message.
 */
#include <string>

#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "engine/EngineModules.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/camera/CameraMovement.h"
#include "game/hud/UI.h"
#include "game/level/UniversalTriggerController.h"
#include "game/player/PlayerController.h"

using level_test::LevelFixture;

namespace {

/// A level-content target that counts the calls it receives.
class ZoneCounter final : public engine::Behaviour {
public:
    int hits = 0;
    int lastArg = 0;
    void Hit() { ++hits; }
    void HitWith(int v) {
        lastArg = v;
        ++hits;
    }
};

void RegisterCounter() {
    // The registry is global and outlives a single test, so the static initialiser makes repeated
    // calls register the type only once per process.
    static const bool done = [] {
        engine::TypeRegistry::Global()
            .Register<ZoneCounter>("ZoneCounter")
            .method("Hit", &ZoneCounter::Hit)
            .method("HitWith", &ZoneCounter::HitWith);
        return true;
    }();
    (void)done;
}

}  // namespace

TEST(TriggerZone, RunsItsCallsOncePerEntryOfTheRabbitWhateverItsColliders) {
    LevelFixture f;
    RegisterCounter();
    // The rabbit carries a second collider: both enter and leave the zone on every pass.
    auto* feet = f.rabbit->AddComponent<engine::CircleCollider2D>();
    feet->radius = 5;
    feet->offset = {0, -3};
    auto* counter = f.AddBox("Target", "Untagged", {0, 300}, {2, 2}, true)->AddComponent<ZoneCounter>();
    // The zone spans x 30 to 50 and starts at floor height, so a running rabbit cannot miss it.
    engine::GameObject* zoneObj = f.AddBox("Zone", "Untagged", {40, 20}, {20, 40}, true);
    auto* zone = zoneObj->AddComponent<game::UniversalTriggerController>();
    zone->methods.calls.push_back({&counter->gameObject(), "ZoneCounter.Hit", engine::CallArgument::None()});
    zone->methods.calls.push_back(
        {&counter->gameObject(), "ZoneCounter.HitWith", engine::CallArgument::Int(2)});
    // The wall faces are at x = 125 and -55, both well outside the zone, so the rabbit has left it
    // completely before it turns.
    f.AddFloor({130, 30}, {10, 60});  // walls that turn the rabbit: it runs back and forth
    f.AddFloor({-60, 30}, {10, 60});
    f.Activate();
    f.Tap();

    // Inside: fired once, blocked while it stays.
    ASSERT_TRUE(f.RunUntil([&] { return counter->hits > 0; }, 2.0f));
    // Two calls for one entry make 2 hits. If both colliders of the rabbit counted as entries,
    // this would be 4.
    EXPECT_EQ(counter->hits, 2);  // both listed calls, in order
    EXPECT_EQ(counter->lastArg, 2);
    EXPECT_TRUE(zone->isBlocked());
    f.Frame(5);
    EXPECT_EQ(counter->hits, 2);
    // Out the other side, to the wall, back through: one more run per entry.
    ASSERT_TRUE(f.RunUntil([&] { return !f.player->faceRight; }, 3.0f));
    // Facing left means the rabbit has met the right wall: the zone is open again, and leaving it
    // added no hits.
    EXPECT_FALSE(zone->isBlocked());
    EXPECT_EQ(counter->hits, 2);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->faceRight; }, 4.0f));
    // Facing right again means the second crossing, from right to left, is complete: 2 entries of
    // 2 calls.
    EXPECT_EQ(counter->hits, 4);
    // x = 60 lies beyond the zone's right edge at 50, so the third crossing is over: 3 entries
    // make 6 hits.
    ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x > 60; }, 4.0f));
    EXPECT_EQ(counter->hits, 6);
}

TEST(TriggerZone, IgnoresEverythingButTheRabbit) {
    LevelFixture f;
    RegisterCounter();
    auto* counter = f.AddBox("Target", "Untagged", {0, 300}, {2, 2}, true)->AddComponent<ZoneCounter>();
    auto* zone = f.AddBox("Zone", "Untagged", {200, 20}, {20, 40}, true)
                     ->AddComponent<game::UniversalTriggerController>();
    zone->methods.calls.push_back({&counter->gameObject(), "ZoneCounter.Hit", engine::CallArgument::None()});
    // The crate starts with its lower edge at 56, above the zone's top at 40, and falls into it.
    // The rabbit gets no start tap and stays far away, so a hit could only come from the crate.
    engine::GameObject* crate = f.AddBox("Crate", "Enemy", {200, 60}, {8, 8});
    crate->AddComponent<engine::Rigidbody2D>()->gravityScale = 80;
    f.Activate();
    f.Seconds(1.0f);
    EXPECT_EQ(counter->hits, 0);
}

// --- call lists from a level file ---

namespace {

// `call` is placed inside quotes, but `arg` is inserted as raw JSON, so a string argument must
// bring its own quotes. An empty `arg` leaves the key out: "A.B" with "2" ends as "call": "A.B",
// "arg": 2.
std::string ZoneScene(const std::string& call, const std::string& arg) {
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera"}, {"type": "CameraMovement"}]},
      {"name": "Zone", "components": [
        {"type": "UniversalTriggerController", "fields": {"methods": [
          {"target": "Main Camera", "call": ")" +
           call + "\"" + (arg.empty() ? "" : ", \"arg\": " + arg) + R"(}]}}]}
    ]})";
}

}  // namespace

TEST(TriggerZone, ALevelFileBindsTheOperationsThatOnlyLevelContentCalls) {
    LevelFixture registered;  // registers every game type
    engine::RegisterEngineComponents(engine::TypeRegistry::Global());
    std::string error;
    // Loading has two stages, text to data and data to scene. Both report through `error`, which
    // is printed when a stage returns nothing.
    auto data =
        engine::SceneLoader::ReadSceneText(ZoneScene("CameraMovement.DropCamera", ""), "zone.json", error);
    ASSERT_TRUE(data) << error;
    auto scene = engine::SceneLoader::BuildScene(*data, 3, error);
    ASSERT_TRUE(scene) << error;

    // Every operation the game leaves to level content is reachable by name.
    for (const char* op :
         {"CameraMovement.DropCamera", "CameraMovement.ChangePositionBoss3", "PlayerController.TutorialStop",
          "TutorialSign.SignSetActive", "MovingPlatformController.MovePlatform",
          "SandTilesController.DestroyTile", "SpringController.StartAnim", "ResetLever.ResetState",
          "LeavesController.DestroyGO"}) {
        std::string s(op);
        // The name is split at its dot: in "CameraMovement.DropCamera" it is at index 14, giving
        // "CameraMovement" and "DropCamera". Entries in this list need that dot.
        size_t dot = s.find('.');
        EXPECT_NE(engine::FindOperation(s.substr(0, dot), s.substr(dot + 1)), nullptr) << op;
    }
}

TEST(TriggerZone, ALevelFileNamingAMissingOperationFailsToLoadWithAClearMessage) {
    LevelFixture registered;
    engine::RegisterEngineComponents(engine::TypeRegistry::Global());
    struct Case {
        const char* call;
        const char* arg;
        const char* expect;
    };
    // The cases are an unknown method, an unknown component, and a known method given a string it
    // does not take. For the last, only the method's name is expected in the message.
    for (const Case& c :
         {Case{"CameraMovement.DropTheCamera", "", "unknown operation 'CameraMovement.DropTheCamera'"},
          Case{"NoSuchComponent.DropCamera", "", "unknown operation 'NoSuchComponent.DropCamera'"},
          Case{"PlayerController.TutorialStop", "\"one\"", "TutorialStop"}}) {
        std::string error;
        auto data = engine::SceneLoader::ReadSceneText(ZoneScene(c.call, c.arg), "zone.json", error);
        // Stays null if the first stage already fails, so the test accepts a refusal from either
        // stage.
        std::unique_ptr<engine::Scene> scene;
        if (data) scene = engine::SceneLoader::BuildScene(*data, 3, error);
        EXPECT_FALSE(scene) << c.call;
        // The message must also name the file, so that a level author can find the bad call.
        EXPECT_NE(error.find("zone.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

// A rabbit that died inside a zone fires it again when it comes back through after the continue;
// a zone set to fire `once` stays spent, the continue included.
TEST(TriggerZone, ARabbitThatDiedInsideFiresItAgainAfterTheContinueUnlessItFiresOnce) {
    for (const bool once : {false, true}) {
        SCOPED_TRACE(once ? "once" : "every entry");
        LevelFixture f;
        RegisterCounter();
        auto* counter = f.AddBox("Target", "Untagged", {0, 300}, {2, 2}, true)->AddComponent<ZoneCounter>();
        // This zone spans x 30 to 90. The spikes at 67 to 73 are inside it and the checkpoint at
        // 10 is outside, so the rabbit enters, dies within and restarts before the edge.
        auto* zone = f.AddBox("Zone", "Untagged", {60, 20}, {60, 40}, true)
                         ->AddComponent<game::UniversalTriggerController>();
        zone->methods.calls.push_back(
            {&counter->gameObject(), "ZoneCounter.Hit", engine::CallArgument::None()});
        zone->once = once;
        f.AddBox("Spikes", "Obstacle", {70, 3}, {6, 6}, true);  // inside the zone
        f.AddCheckpoint(1, {10, 15});                           // before it
        f.Activate();
        f.Tap();
        ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 3.0f));
        // The death itself adds no call: one entry, one hit, in both variants.
        EXPECT_EQ(counter->hits, 1);
        f.Seconds(2.5f);   // it leaps and falls out of the zone, dead
        f.ui->Continue();  // back at the checkpoint, outside the zone
        f.Seconds(1.2f);
        f.Tap();
        // Confirms that the second run starts at the checkpoint, so passing x = 30 afterwards is a
        // new entry.
        ASSERT_NEAR(f.RabbitPos().x, 10.0f, 0.5f);
        ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x > 40; }, 2.0f));
        // A few more frames give the zone time to react before the count is read.
        f.Frame(3);
        EXPECT_EQ(counter->hits, once ? 1 : 2);
    }
}
