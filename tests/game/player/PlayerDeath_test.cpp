/*
 * Runs whole levels through LevelFixture to check how the rabbit dies, what a death shows and
 * sounds, how the rabbit comes back at a checkpoint, and how tutorials and plain stops halt it.
 * Each case builds its own fixture, adds its objects first, then calls Activate and StartRun, and
 * only then acts and steps frames. Deaths come either from running into an "Obstacle" box or from
 * a direct call of Death, and the two differ in who sets gameOver. Later effects are reached by
 * stepping game time past their moment.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "game/camera/CameraMovement.h"
#include "game/hud/UI.h"
#include "game/level/CarrotController.h"
#include "game/level/CheckpointController.h"
#include "game/level/KeyController.h"
#include "game/level/PortalController.h"
#include "game/level/TutorialSign.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

using level_test::kTile;
using level_test::LevelFixture;

namespace {

// A starts-with match: rfind from position 0 can only succeed at the front, so "DeathAnim" also
// counts names with a suffix such as a clone's. Objects already marked for destruction are still
// in the scene list and have to be skipped here.
int CountNamed(engine::Engine& e, const std::string& prefix) {
    int n = 0;
    for (auto& o : e.activeScene().objects())
        if (o->name().rfind(prefix, 0) == 0 && o->activeSelf() && !o->destroyRequested()) ++n;
    return n;
}

/// The rabbit's two effect sources with the obstacle and death clips, heard through a recording
/// backend. Built before the fixture's level starts; the backend outlives the fixture's engine.
struct DeathSounds {
    // The manager gets plain pointers to these two clips, so this object has to outlive every
    // play.
    engine::AudioClip obstacle, death;
    game::SoundManager* manager = nullptr;

    void Build(LevelFixture& f, engine::RecordingAudioBackend& backend) {
        f.engine->GetSystem<engine::AudioSystem>().SetBackend(&backend);
        // These names come back as r.clip in the recorded plays and form the right half of each
        // Plays entry.
        obstacle.name = "obstacle";
        death.name = "death";
        engine::GameObject* host = f.building->CreateGameObject("SoundManager");
        manager = host->AddComponent<game::SoundManager>();
        manager->otherSource = f.building->CreateGameObject("otherSource", &host->transform())
                                   ->AddComponent<engine::AudioSource>();
        manager->other2Source = f.building->CreateGameObject("other2Source", &host->transform())
                                    ->AddComponent<engine::AudioSource>();
        manager->obstacle = &obstacle;
        manager->death = &death;
    }
    /// The plays so far as "source:clip".
    std::vector<std::string> Plays(const engine::RecordingAudioBackend& backend) const {
        std::vector<std::string> out;
        for (const auto& r : backend.plays()) {
            // Sources are told apart by id. A play from any other source is kept as "?", so an
            // unexpected sound breaks the list comparison instead of disappearing.
            const char* source = r.source == manager->otherSource->id()    ? "otherSource"
                                 : r.source == manager->other2Source->id() ? "other2Source"
                                                                           : "?";
            out.push_back(std::string(source) + ":" + r.clip);
        }
        return out;
    }
};

}  // namespace

// The whole play list is compared twice, at the death and 0.4 s later, so a missing, extra or
// misplaced sound fails the test.
TEST(PlayerDeath, EachWayInSoundsTheObstacleOnItsOwnSourceThenTheFall) {
    // A hazard's trigger sounds on the second effect source, its solid contact and an enemy on the
    // first; only the hazards mark the rabbit dead themselves.
    struct Case {
        const char* name;
        bool hazard, trigger;
        const char* obstacleOn;
        bool marksDead;
    };
    const Case cases[] = {
        {"hazard overlap", true, true, "other2Source:obstacle", true},
        {"hazard contact", true, false, "otherSource:obstacle", true},
        {"enemy", false, false, "otherSource:obstacle", false},
    };
    for (const Case& c : cases) {
        // The engine holds pointers to the backend and the clips. Locals are destroyed in reverse
        // order, so declaring the fixture last makes it go first, while both still exist.
        engine::RecordingAudioBackend backend;
        DeathSounds sounds;
        LevelFixture f;
        sounds.Build(f, backend);
        if (c.hazard) f.AddBox("Spikes", "Obstacle", {50, 8}, {6, 16}, c.trigger);
        f.Activate();
        f.StartRun();
        if (c.hazard) {
            // Stops at the first frame that counts a death, before the delayed fall sound, so the
            // first comparison sees the obstacle clip alone.
            ASSERT_TRUE(f.RunUntil([&] { return f.deathCount > 0; }, 2.0f)) << c.name;
        } else {
            // Stands in for an enemy: Death is called from outside and no hazard is present, which
            // is why gameOver is expected to stay false in this case.
            f.player->Death();
            f.Frame();
        }
        EXPECT_EQ(sounds.Plays(backend), std::vector<std::string>{c.obstacleOn}) << c.name;
        EXPECT_EQ(f.player->gameOver, c.marksDead) << c.name;
        EXPECT_EQ(f.rabbit->tag(), "DeadPlayer") << c.name;
        f.Seconds(0.4f);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ(sounds.Plays(backend), (std::vector<std::string>{c.obstacleOn, "other2Source:death"}))
            << c.name;
        EXPECT_EQ(f.deathCount, 1) << c.name;
    }
}

TEST(PlayerDeath, HazardKillsByTriggerAndByContact) {
    for (bool trigger : {true, false}) {
        LevelFixture f;
        // A second collider on the rabbit. The check after half a second shows that the death
        // turns both colliders into triggers, not just the main body.
        f.rabbit->AddComponent<engine::CircleCollider2D>()->radius = 4;
        f.AddBox("Spikes", "Obstacle", {50, 8}, {6, 16}, trigger);
        f.Activate();
        // Taken before the run, because objects whose names match the prefix may already be
        // active; the death must add exactly one.
        const int deathCopies = CountNamed(*f.engine, "DeathAnim");
        f.StartRun();
        ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 2.0f)) << trigger;
        EXPECT_EQ(f.rabbit->tag(), "DeadPlayer");
        EXPECT_EQ(f.sprite->sortingLayerName, "DeadPlayer");
        EXPECT_TRUE(f.player->playerStop);
        EXPECT_TRUE(f.rb->isKinematic);
        EXPECT_FALSE(f.player->particleEmit);
        EXPECT_EQ(f.deathCount, 1);
        EXPECT_TRUE(f.rabbitAnim->GetTrigger("Death"));
        EXPECT_FALSE(f.rabbitAnim->GetTrigger("Alive"));
        EXPECT_TRUE(f.rabbitAnim->GetBool("Dead"));
        EXPECT_EQ(CountNamed(*f.engine, "DeathAnim"), deathCopies + 1);
        f.Seconds(0.5f);
        EXPECT_TRUE(f.body->isTrigger);
        EXPECT_TRUE(f.rabbit->GetComponent<engine::CircleCollider2D>()->isTrigger);
    }
}

// Each change is bracketed by a check shortly before and one shortly after it: the leap between
// 0.25 and 0.36 s, the freeze after the fall between 1.25 and 1.36 s, and the game over panel
// between 1.95 and 2.06 s. A changed delay needs both sides of its bracket moved.
TEST(PlayerDeath, Timeline) {
    LevelFixture f;
    f.AddBox("Spikes", "Obstacle", {50, 8}, {6, 16}, true);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 2.0f));
    const float t0 = engine::Time::time();
    // Waits for a moment measured from t0 instead of adding up steps, so the overshoot of one wait
    // does not carry into the next. The 5 s limit applies to each call.
    auto until = [&](float t) { f.RunUntil([&] { return engine::Time::time() >= t0 + t; }, 5.0f); };

    until(0.25f);
    EXPECT_TRUE(f.rb->isKinematic);
    EXPECT_FALSE(f.body->isTrigger);
    EXPECT_FALSE(f.cam->dropCamera);
    until(0.36f);
    EXPECT_FALSE(f.rb->isKinematic);
    EXPECT_TRUE(f.body->isTrigger);
    EXPECT_TRUE(f.cam->dropCamera);
    EXPECT_GT(f.RabbitVelocity().y, 0.0f);  // the leap
    const float leapY = f.RabbitPos().y;
    until(1.25f);
    EXPECT_FALSE(f.rb->isKinematic);
    EXPECT_LT(f.RabbitPos().y, leapY);  // falling through the floor
    // The rabbit runs at a height of about 8, so a negative y means it has passed through the
    // ground, which its collider allows once it is a trigger.
    EXPECT_LT(f.RabbitPos().y, 0.0f);
    until(1.36f);
    EXPECT_TRUE(f.rb->isKinematic);
    until(1.95f);
    EXPECT_FALSE(f.gameOverPanel->activeSelf());
    until(2.06f);
    EXPECT_TRUE(f.gameOverPanel->activeSelf());
    EXPECT_TRUE(f.freeTxt->activeSelf());
    EXPECT_EQ(f.deathCount, 1);
}

TEST(PlayerDeath, DeathCalledByAnEnemyDoesNotSetGameOverAndRunsOnce) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.player->Death();
    EXPECT_FALSE(f.player->gameOver);
    EXPECT_EQ(f.deathCount, 1);
    // The flag is already set when Death is called again, so this covers a repeated call on a
    // rabbit that is marked dead.
    f.player->gameOver = true;  // as the enemy does right after the call
    f.player->Death();
    EXPECT_EQ(f.deathCount, 1);
}

TEST(PlayerDeath, NothingReactsToTheDeadRabbit) {
    LevelFixture f;
    // Far from the start, so nothing here is touched during the run; the overlap begins only when
    // the dead rabbit is placed on the spot.
    const engine::Vec2 spot{300, 8.2f};
    auto* carrot = f.AddCarrot(spot);
    auto* key = f.AddKey(spot);
    f.AddCheckpoint(1, spot);
    f.AddPortal(spot);
    f.AddBox("Spikes", "Obstacle", spot, {6, 6}, true);  // a second hazard at the same spot
    f.Activate();
    f.StartRun();
    f.player->Death();
    f.player->gameOver = true;
    f.rabbit->transform().SetPosition({spot.x, spot.y, 0});  // still solid and kinematic for 0.3 s
    f.Frame(6);
    // The tags are checked beside the counters, so a pickup that changed state without being
    // counted would also show.
    EXPECT_EQ(carrot->gameObject().tag(), "Carrot");
    EXPECT_EQ(key->gameObject().tag(), "Key");
    EXPECT_EQ(f.ui->carrotsCollected, 0);
    EXPECT_EQ(f.ui->keysCollected, 0);
    EXPECT_EQ(f.player->activeCheckpoint, 0);
    EXPECT_EQ(f.portalCount, 0);
    EXPECT_FALSE(f.player->lvlCompleted);
    // Still the one death from the direct call: the second hazard adds none.
    EXPECT_EQ(f.deathCount, 1);
}

TEST(PlayerCheckpoint, ContinueReturnsToTheCheckpointFacingItsSide) {
    struct Case {
        int side;
        bool faceRight;
    };
    // Of the three sides tried only 1 faces the rabbit right; 0 gives left just as -1 does.
    for (Case c : {Case{1, true}, Case{0, false}, Case{-1, false}}) {
        LevelFixture f;
        // Lies at x 30, ahead of the spikes at 90, so the run activates it on the way to the death
        // without a direct call.
        auto* cp = f.AddCheckpoint(1, {30, 15}, c.side);
        f.AddBox("Spikes", "Obstacle", {90, 8}, {6, 16}, true);
        f.Activate();
        f.StartRun();
        ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 3.0f));
        EXPECT_EQ(f.player->activeCheckpoint, 1);
        EXPECT_EQ(f.player->checkPointSide, c.side);
        // Just past the 2.06 s by which Timeline expects the panel to be open.
        f.Seconds(2.1f);
        ASSERT_TRUE(f.gameOverPanel->activeSelf());
        EXPECT_TRUE(f.continueButton->interactable);

        // No frame is stepped between this call and the checks up to stopForSecActive, so Continue
        // has to restore the rabbit, the camera and the start prompt at once.
        f.ui->Continue();
        EXPECT_EQ(f.continueCount, 1);
        EXPECT_FALSE(f.player->gameOver);
        EXPECT_TRUE(f.player->playerStop);
        EXPECT_EQ(f.rabbit->tag(), "MPlayer");
        EXPECT_EQ(f.sprite->sortingLayerName, "Chicken");
        EXPECT_FALSE(f.body->isTrigger);
        EXPECT_FALSE(f.rb->isKinematic);
        EXPECT_FALSE(f.cam->dropCamera);
        EXPECT_TRUE(f.tapToStart->activeSelf());
        EXPECT_FALSE(f.rabbitAnim->GetBool("Dead"));
        EXPECT_TRUE(f.rabbitAnim->GetTrigger("Alive"));
        EXPECT_EQ(f.player->faceRight, c.faceRight) << c.side;
        EXPECT_NEAR(f.RabbitPos().x, cp->transform().position().x, 1e-3);
        EXPECT_TRUE(f.player->stopForSecActive());
        f.Seconds(0.6f);
        EXPECT_FALSE(f.gameOverPanel->activeSelf());  // closed 0.55 s after the continue

        // The start tap is refused for the first second, then accepted.
        f.Tap();
        EXPECT_TRUE(f.player->playerStop);
        // 0.6 s and 0.5 s make at least 1.1 s since the continue, past the one-second lock; the
        // tap before this came at about 0.6 s, still inside it.
        f.Seconds(0.5f);
        EXPECT_FALSE(f.player->stopForSecActive());
        EXPECT_LT(f.RabbitPos().y, 10.0f);  // fell onto the checkpoint's ground
        f.Tap();
        EXPECT_FALSE(f.player->playerStop);
        f.Frame(5);
        EXPECT_EQ(f.player->groundState.faceInt, c.faceRight ? 1 : -1);
    }
}

TEST(PlayerCheckpoint, ContinueWithoutCheckpointStaysAndIsNotOffered) {
    LevelFixture f;
    f.AddBox("Spikes", "Obstacle", {50, 8}, {6, 16}, true);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 2.0f));
    f.Seconds(2.1f);
    ASSERT_TRUE(f.gameOverPanel->activeSelf());
    EXPECT_FALSE(f.continueButton->interactable);
    const engine::Vec2 before = f.RabbitPos();
    // Called directly because the button is disabled. With no checkpoint reached, the position
    // must not change.
    f.player->MovePlayerToCheckpoint();
    EXPECT_NEAR(f.RabbitPos().x, before.x, 1e-3);
    EXPECT_NEAR(f.RabbitPos().y, before.y, 1e-3);
}

TEST(PlayerStops, TutorialStopFreezesOnceAndTheSignReleasesIt) {
    LevelFixture f;
    engine::GameObject* window = f.building->CreateGameObject("Tutorial1");
    auto* sign = window->AddComponent<game::TutorialSign>();
    f.player->tutorialWindow1 = window;
    window->SetActive(false);
    f.Activate();
    f.StartRun();
    f.player->TutorialStop(1);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_TRUE(f.player->playerStop);
    EXPECT_TRUE(f.player->cutscene);
    EXPECT_EQ(f.rb->gravityScale, 0.0f);
    EXPECT_EQ(f.RabbitVelocity().x, 0.0f);
    f.Tap();
    EXPECT_TRUE(f.player->playerStop);  // no start tap during the tutorial

    // Hidden by hand, so that finding it active again proves SignExit shows it.
    f.tapToStart->SetActive(false);
    sign->SignExit();  // the player closes the window
    EXPECT_FALSE(f.player->cutscene);
    EXPECT_TRUE(f.tapToStart->activeSelf());
    // The window closes with a delay after SignExit, although the cut scene flag is cleared at
    // once.
    f.Seconds(0.55f);
    EXPECT_FALSE(window->activeSelf());
    f.Tap();
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_EQ(f.rb->gravityScale, 80.0f);
    f.player->TutorialStop(1);  // a second time: nothing
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_FALSE(f.player->cutscene);
    // Only window 1 was assigned in this test; asking for number 3 leaves the rabbit running.
    f.player->TutorialStop(3);
    EXPECT_FALSE(f.player->playerStop);
}

TEST(PlayerStops, StopMovementOnlyStopsDriving) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.player->StopMovement();
    EXPECT_TRUE(f.player->playerStop);
    f.Frame();
    // The speed the rabbit already had carries on into the next frame, unlike a tutorial stop,
    // which sets it to 0 at once.
    EXPECT_GT(f.RabbitVelocity().x, 10.0f);
}
