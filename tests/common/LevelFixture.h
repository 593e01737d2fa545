#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {
class Animator;
class AnimatorController;
class BoxCollider2D;
class Button;
class CanvasGroup;
class Rigidbody2D;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {
class CameraMovement;
class CarrotController;
class CheckpointController;
class KeyController;
class PlayerController;
class PortalController;
class SavingScript;
class ScreenShake;
class UI;
}  // namespace game

namespace level_test {

/// World scale of the fixture levels: tile 18 units, rabbit collider 12 × 16.
constexpr float kTile = 18.0f;
constexpr float kRunSpeed = 90.0f;
constexpr float kJumpForce = 265.0f;
constexpr float kSlideSpeed = 30.0f;
constexpr float kFrame = 1.0f / 60.0f;
/// A screen point far from every button of the fixture interface.
constexpr engine::Vec2 kPlayTap{40, 40};
/// The centre of the fixture's pause button (top right of a 1280 × 720 screen).
constexpr engine::Vec2 kPauseButtonTap{1220, 660};

/// An animator controller that declares every parameter the level code uses (triggers, bools,
/// ints, floats) and the rate window's states, so tests can read back what the code set.
const engine::AnimatorController* RecordingController();

/// Where a part of a fixture level comes from.
enum class Part {
    Code,    ///< a small stand-in built in code (a recording animator on every animated object)
    Prefab,  ///< the game's own prefab from the content folder, as a level places it
    None,    ///< left out: the tests of a mechanism that needs neither rabbit nor interface
};

/// What a fixture level is made of.
struct Parts {
    Part rabbit = Part::Code;     ///< the rabbit; `Prefab` is content/prefabs/Rabbit.json
    Part interface = Part::Code;  ///< the level interface; `Prefab` is content/prefabs/LevelUI.json
    /// The centre of the rabbit's collider.
    engine::Vec2 rabbitPos{0, 8.2f};
    /// A floor 4000 units wide whose top is at y = 0.
    bool withFloor = true;
    int sceneNumber = 5;
};

/// A small level: a camera with the follow and the shaker, the progress store, the level
/// interface with all its panels, the rabbit with its colliders and dust templates, and a floor —
/// each part built in code, taken from the game's prefab, or left out (`Parts`). Add level objects
/// with the `Add…` helpers, then `Activate()` (every Awake runs then, as for a loaded scene), then
/// drive it frame by frame with `Frame`, `Seconds` and `Tap`. The pointers below are set for the
/// parts that are there (from a prefab: those the prefab has), null otherwise.
class LevelFixture {
public:
    // Written by event subscriptions: declared before the engine.
    int gameStartCount = 0, deathCount = 0, pauseOnCount = 0, pauseOffCount = 0, continueCount = 0,
        portalCount = 0;
    engine::ScriptedInput input;
    std::unique_ptr<engine::Engine> engine;

    /// `rabbitPos` is the centre of the rabbit's collider; the floor's top is at y = 0 unless
    /// `withFloor` is false.
    explicit LevelFixture(engine::Vec2 rabbitPos = {0, 8.2f}, bool withFloor = true, int sceneNumber = 5);
    explicit LevelFixture(const Parts& parts);
    ~LevelFixture();
    LevelFixture(const LevelFixture&) = delete;
    LevelFixture& operator=(const LevelFixture&) = delete;

    // --- building (before Activate) ---
    engine::GameObject* AddBox(const std::string& name, const std::string& tag, engine::Vec2 center,
                               engine::Vec2 size, bool trigger = false);
    engine::GameObject* AddFloor(engine::Vec2 center, engine::Vec2 size) {
        return AddBox("Floor", "Floor", center, size);
    }
    game::CarrotController* AddCarrot(engine::Vec2 pos);
    game::KeyController* AddKey(engine::Vec2 pos);
    game::CheckpointController* AddCheckpoint(int number, engine::Vec2 pos, int spawnSide = 1);
    game::PortalController* AddPortal(engine::Vec2 pos);
    /// Makes the scene live: every Awake, then Start on the first frame (run by this call).
    void Activate();

    // --- driving ---
    void Frame(int n = 1);
    void Seconds(float s);
    /// Taps at `pixels` in the next frame and runs that frame.
    void Tap(engine::Vec2 pixels = kPlayTap);
    /// Taps in the next frame without running it.
    void QueueTap(engine::Vec2 pixels = kPlayTap);
    /// Start tap, then frames until the rabbit stands on the ground.
    void StartRun();
    /// Runs frames until `done()` or `maxSeconds` pass; true when `done()` became true.
    template <class F>
    bool RunUntil(F&& done, float maxSeconds = 5.0f) {
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    /// The rabbit object's position (for the prefab rabbit that is 5 units above its collider's
    /// centre, as its collider sits at the feet).
    engine::Vec2 RabbitPos() const;
    engine::Vec2 RabbitVelocity() const;
    /// Triggers set on an animator (through the recording controller).
    static bool Triggered(engine::Animator* a, const char* trigger);

    // --- the level ---
    engine::Scene* building = nullptr;  ///< the scene under construction until Activate
    engine::GameObject* cameraObj = nullptr;
    game::CameraMovement* cam = nullptr;
    game::ScreenShake* shake = nullptr;
    game::SavingScript* store = nullptr;
    game::UI* ui = nullptr;
    engine::GameObject* uiObj = nullptr;
    engine::GameObject *gameOverPanel = nullptr, *endLevelPanel = nullptr, *pausePanel = nullptr,
                       *pausebutton = nullptr, *carrotCounter = nullptr, *keysCounter = nullptr,
                       *freeTxt = nullptr, *panelRate = nullptr;
    engine::GameObject* lvlEndKey[3] = {nullptr, nullptr, nullptr};
    engine::Text *carrotTxt = nullptr, *keysTxt = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* pauseButton = nullptr;
    engine::CanvasGroup* rateGroup = nullptr;

    engine::GameObject* rabbit = nullptr;
    game::PlayerController* player = nullptr;
    engine::BoxCollider2D* body = nullptr;
    engine::Rigidbody2D* rb = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    engine::Animator* rabbitAnim = nullptr;
    engine::GameObject* tapToStart = nullptr;
    engine::GameObject* deathAnim = nullptr;
    std::vector<engine::GameObject*> dustTemplates;  ///< in pool order
    int sceneNumber;

private:
    engine::Animator* AddAnimator(engine::GameObject* go);
    void BuildCodeInterface(engine::Scene& s);
    void BuildCodeRabbit(engine::Scene& s, engine::Vec2 at);
    /// A copy of prefab `name` in the scene under construction, switched as the prefab asks.
    engine::GameObject* PlacePrefab(const char* name, engine::Vec2 at);
    std::unique_ptr<engine::Scene> scene_;
    int lastTapFrame_ = -10;
};

}  // namespace level_test
