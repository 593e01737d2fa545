#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Camera;
class CanvasGroup;
class FocusScope;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {
class AchievementsList;
class LevelSelectController;
class LoadingSceneController;
class MainMenu;
class MapBestTime;
class PlayerLvlSelectController;
class SavingScript;
class ScrollRectScript;
class SelectLevel;
class SettingsUI;
class SoundManager;
class StageCounter;
}  // namespace game

namespace menu_test {

constexpr float kFrame = 1.0f / 60.0f;
/// Width of one world on the fixture's map, as in the game's menu scene (what the map camera shows).
constexpr float kWorld = 266.66667f;

/// A content folder of its own for one test: a build list of `scenes` empty scenes (0 boot, 1 menu,
/// level n at n + 1) and the key-bar pictures the flags load by name.
class TempContent {
public:
    explicit TempContent(int scenes);
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    const std::string& root() const { return root_; }

private:
    std::string previous_, root_;
};

/// The menu scene built in code, at build index 1, on a 1280 × 720 screen: the start screen's
/// rabbit and backgrounds, the circle, the loading screen, a world map with one flag per level from
/// 1 to `levels` laid out world by world as in the game (one point between neighbouring flags,
/// flag n at waypoint 2 (n − 1)), the marker, one stage counter per world on the map, the map's
/// panel (key count, ten medals, Play, Back, Settings, Achievements), the settings panel with its
/// reset question, the achievements list, a sound manager on a recording backend and the
/// achievements manager. The build list holds levels 1 to `buildLevels`.
///
/// `Activate(setup)` wakes the scene; `setup` may then change the store (it runs after the store
/// has loaded and before any Start), and the first frame runs. Drive it with `Frame`, `Seconds`,
/// `Tap`, `Key`.
class MenuFixture {
public:
    explicit MenuFixture(int levels = 12, int buildLevels = 3);
    ~MenuFixture();
    MenuFixture(const MenuFixture&) = delete;
    MenuFixture& operator=(const MenuFixture&) = delete;

    void Activate(const std::function<void(game::SavingScript&)>& setup = {});

    // --- driving ---
    void Frame(int n = 1);
    void Seconds(float s);
    /// Presses at `pixels` in the next frame and releases in the one after (two frames run).
    void Tap(engine::Vec2 pixels);
    void Press(engine::Vec2 pixels);
    void Move(engine::Vec2 pixels);
    void Release(engine::Vec2 pixels);
    /// A key pressed for one frame (two frames run). Enter, Up and PadA also tap, as on the window.
    void Key(engine::Key k);
    /// The two taps that take the launched menu to its map, then frames until the map shows.
    void OpenMap();
    /// Runs frames until `done()` holds or `seconds` pass; true when it held.
    bool RunUntil(const std::function<bool()>& done, float seconds = 5.0f);

    /// Screen pixels of a world point (the map's flags move with the map).
    engine::Vec2 ScreenOf(engine::Vec3 world) const;
    engine::Vec2 FlagOnScreen(int level) const;
    /// Centre of a button on the screen.
    static engine::Vec2 CentreOf(const engine::Button* b);
    /// "source:clip" of every sound played so far.
    std::vector<std::string> Plays() const;
    int PlayCount(const std::string& sourceAndClip) const;
    /// True when `a` has `trigger` set (the fixture's controllers declare the menu's parameters).
    static bool Triggered(engine::Animator* a, const char* trigger);

    // Declared before the engine: written by subscribers and read after it is gone.
    int openedMapCount = 0;
    std::vector<int> startedLevels;
    engine::LogCapture log;
    engine::RecordingAudioBackend backend;
    std::unique_ptr<TempContent> content;
    std::unique_ptr<engine::Engine> engine;

    // --- the scene ---
    game::SavingScript* store = nullptr;
    game::SoundManager* sound = nullptr;
    engine::AudioSource* otherSource = nullptr;
    engine::AudioSource* musicSource = nullptr;
    engine::Camera* camera = nullptr;
    game::MainMenu* menu = nullptr;
    game::LoadingSceneController* loading = nullptr;
    engine::GameObject *loadingScreen = nullptr, *circle = nullptr, *bunny = nullptr, *startWorld = nullptr,
                       *darkBackground = nullptr, *circleBackground = nullptr;
    engine::GameObject *startPanel = nullptr, *logo = nullptr, *mapPanel = nullptr, *settingsPanel = nullptr,
                       *achievementsPanel = nullptr;
    engine::GameObject* map = nullptr;
    game::ScrollRectScript* scroller = nullptr;
    game::LevelSelectController* walker = nullptr;
    engine::GameObject* marker = nullptr;
    game::PlayerLvlSelectController* markerSelect = nullptr;
    engine::GameObject* activeLvl = nullptr;
    std::vector<engine::GameObject*> wayPoints;
    std::vector<game::SelectLevel*> flags;      ///< index = level − 1
    std::vector<game::StageCounter*> counters;  ///< one per world that has flags, world order
    std::vector<engine::GameObject*> medals;
    engine::Text* keysText = nullptr;
    game::MapBestTime* bestTime = nullptr;  ///< the selected level's best time, with its text
    engine::Text* bestTimeText = nullptr;
    engine::CanvasGroup* menuInput = nullptr;
    engine::FocusScope* mapScope = nullptr;
    engine::Button *playButton = nullptr, *backButton = nullptr, *settingsButton = nullptr,
                   *achievementsButton = nullptr;
    game::SettingsUI* settings = nullptr;
    engine::GameObject *soundToggle = nullptr, *musicToggle = nullptr, *resetPanel = nullptr,
                       *dimCircle = nullptr;
    engine::Button *soundButton = nullptr, *musicButton = nullptr, *resetButton = nullptr,
                   *resetYes = nullptr, *resetNo = nullptr, *settingsBack = nullptr;
    engine::Text* versionText = nullptr;
    game::AchievementsList* achievements = nullptr;
    engine::GameObject* achievementsContent = nullptr;
    engine::Button* achievementsClose = nullptr;
    /// The number pictures of the stage counters (entry k shows k) and the two switch pictures.
    engine::Sprite numberSprite[8];
    engine::Sprite toggleOn, toggleOff;

private:
    engine::Animator* AddAnimator(engine::GameObject* go);
    std::unique_ptr<engine::Scene> scene_;
    engine::AudioClip clips_[6];
};

}  // namespace menu_test
