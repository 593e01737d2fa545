/*
 * Builds the whole main menu in code for tests, on top of a throwaway content folder, and drives
 * it with queued pointer and key input. TempContent comes first, because the scene list and the
 * prefab used by the map are read from it. The constructor then creates sound, loading screen,
 * start screen, map and interface, and links them to the game's components last. Activate makes
 * the scene live and records the menu's events. The driving methods work frame by frame, and the
 * query methods turn objects into screen points or recorded sounds into text that tests can
 * compare.
 */
#include "MenuFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/EngineModules.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/menu/AchievementsList.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MapBestTime.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/SettingsUI.h"
#include "game/menu/StageCounter.h"
#include "game/menu/WorldSign.h"
#include "game/menu/Worlds.h"
#include "game/services/AchivementsManager.h"
#include "game/services/GA_Init.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"
#include "game/services/ZoomingCircleController.h"

namespace menu_test {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The names unlock and unlocked are two separate triggers, and Run is a bool, so Triggered is not
// the way to read it. A trigger the menu code starts to use has to be added here too.
const char* kControllerJson = R"({
  "parameters": [
    {"name": "Start", "type": "trigger"}, {"name": "unlock", "type": "trigger"},
    {"name": "unlocked", "type": "trigger"}, {"name": "Show", "type": "trigger"},
    {"name": "Hide", "type": "trigger"}, {"name": "Open", "type": "trigger"},
    {"name": "Close", "type": "trigger"}, {"name": "Run", "type": "bool"}
  ],
  "states": [{"name": "Idle"}],
  "entry": "Idle",
  "transitions": []
})";

// One controller is parsed on first use and shared by all menu fixtures in the process; the
// animators do not own it. A parse error throws with the parser's message.
const engine::AnimatorController* RecordingController() {
    static std::unique_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(kControllerJson, "MenuFixture", "MenuFixture.json", error);
        if (!c) throw std::runtime_error("menu fixture controller: " + error);
        return c;
    }();
    return controller.get();
}

// The rectangle counts from the parent's lower-left corner. A null parent makes a root object,
// which then has no canvas above it.
GameObject* Box(engine::Scene& s, const std::string& name, GameObject* parent, engine::Rect r) {
    GameObject* go = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return go;
}

engine::Button* ButtonBox(engine::Scene& s, const std::string& name, GameObject* parent, engine::Rect r,
                          std::function<void()> onClick) {
    // An empty onClick is skipped, so such a button has no handler from the fixture. The returned
    // pointer belongs to the scene.
    GameObject* go = Box(s, name, parent, r);
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    if (onClick) b->clicked.Subscribe(nullptr, std::move(onClick));
    return b;
}

// The order matters: the constructor names clips_[i] after entry i and links the sound manager's
// fields by the same index, so entry 3, menuMusic, must stay fourth. These names are also what
// Plays reports.
const char* kClipNames[] = {"ui_button_active", "collect_key",    "explosion_flag",
                            "menuMusic",        "startAnimMusic", "music"};

}  // namespace

// ---- content -------------------------------------------------------------------------------------

TempContent::TempContent(int scenes) : previous_(engine::Resources::ContentRoot()) {
    namespace fs = std::filesystem;
    // Used just for copying the achievements file: if the copy fails the error is dropped and the
    // folder goes without that file.
    std::error_code ec_;
    // The six X characters are required by mkdtemp, which replaces them inside this buffer. After
    // the call the string holds the real folder name, unique to this fixture, so tests running
    // side by side do not share files.
    std::string tmpl = (fs::temp_directory_path() / "quickhop-menu-XXXXXX").string();
    root_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    fs::create_directories(root_ + "/scenes");
    fs::create_directories(root_ + "/art");
    // Writes one tiny scene per index and collects the quoted paths. With two scenes the list
    // becomes "scenes/s0.json", "scenes/s1.json"; the comma goes in front of each entry but the
    // first, as JSON allows none at the end.
    std::string list;
    for (int i = 0; i < scenes; ++i) {
        std::string file = "scenes/s" + std::to_string(i) + ".json";
        std::ofstream(root_ + "/" + file) << R"({"objects": [{"name": "Scene)" << i << R"("}]})";
        list += (i ? ", \"" : "\"") + file + "\"";
    }
    // The position in this list is the scene's index, so file s3.json, which holds an object named
    // Scene3, is the entry at index 3.
    std::ofstream(root_ + "/build.json") << "{\"scenes\": [" << list << "]}";
    fs::create_directories(root_ + "/prefabs");
    // The flags fetch this prefab by the name Sparkle in the MenuFixture constructor, so the file
    // name and that lookup must agree.
    std::ofstream(root_ + "/prefabs/Sparkle.json")
        << R"({"name": "Sparkle", "components": [{"type": "FlagSparkleController"}]})";
    for (int n = 1; n <= 3; ++n)
        std::ofstream(root_ + "/art/keyCountBar_" + std::to_string(n) + ".svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="7"></svg>)";
    // The game's own achievements, so the achievements service knows every id the menu reports.
    fs::copy_file(previous_ + "/achievements.json", root_ + "/achievements.json", ec_);
    // The cache is emptied before the root changes, so that resources read from the previous
    // folder are not handed out for the temporary one.
    engine::Resources::Clear();
    engine::Resources::SetContentRoot(root_);
}

TempContent::~TempContent() {
    // Undoes the constructor in order: forget what came from the temporary folder, point back to
    // the previous root, then delete the files. The error code keeps a failed delete from throwing
    // out of a destructor.
    engine::Resources::Clear();
    engine::Resources::SetContentRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

// ---- the scene -----------------------------------------------------------------------------------

engine::Animator* MenuFixture::AddAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = RecordingController();
    return a;
}

// The two counts are independent: levels is the number of flags on the map, buildLevels sizes the
// scene list in the content folder. At least one level is needed, because the marker is placed at
// the first flag.
MenuFixture::MenuFixture(int levels, int buildLevels) {
    static const bool registered = [] {
        engine::TypeRegistry& r = engine::TypeRegistry::Global();
        engine::RegisterEngineComponents(r);
        game::RegisterComponents(r);
        return true;
    }();
    (void)registered;
    // Has to come before the engine and the scene, since resources fetched below must resolve in
    // the temporary folder. The list gets two scenes more than buildLevels, so 20 gives s0 to s21.
    content = std::make_unique<TempContent>(buildLevels + 2);
    engine = std::make_unique<engine::Engine>();
    engine->GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    // Sounds go to the fixture's own backend, which records them for Plays.
    engine->GetSystem<engine::AudioSystem>().SetBackend(&backend);
    scene_ = std::make_unique<engine::Scene>("menu", 1);
    engine::Scene& s = *scene_;
    // The sprites hold nothing but a name, so a test can tell which one a renderer shows.
    for (int i = 0; i < 8; ++i) numberSprite[i].name = "number" + std::to_string(i);
    toggleOn.name = "toggle_on";
    toggleOff.name = "toggle_off";

    store = s.CreateGameObject("SavingScript")->AddComponent<game::SavingScript>();
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = game::MainMenu::kStartSize;

    // Sound: a manager with the menu's clips on two sources.
    GameObject* soundHost = s.CreateGameObject("SoundManager");
    sound = soundHost->AddComponent<game::SoundManager>();
    // The two sources are kept apart because Plays uses their ids to tell effects from music.
    otherSource =
        s.CreateGameObject("otherSource", &soundHost->transform())->AddComponent<engine::AudioSource>();
    musicSource =
        s.CreateGameObject("musicSource", &soundHost->transform())->AddComponent<engine::AudioSource>();
    sound->otherSource = otherSource;
    sound->musicSource = musicSource;
    // Names first, links second; both follow the order of kClipNames.
    for (size_t i = 0; i < std::size(kClipNames); ++i) clips_[i].name = kClipNames[i];
    sound->ui_button_active = &clips_[0];
    sound->collect_key = &clips_[1];
    sound->explosion_flag = &clips_[2];
    sound->menuMusic = &clips_[3];
    sound->startAnimMusic = &clips_[4];
    sound->music = &clips_[5];
    s.CreateGameObject("AchivementsManager")->AddComponent<game::AchivementsManager>();
    s.CreateGameObject("GA_Init")->AddComponent<game::GA_Init>();

    // The loading screen and the menu's own circle.
    GameObject* loadingHost = s.CreateGameObject("Loading");
    // The screen is switched off but its host stays active, so the loading controller on the host
    // can run and switch the screen on when it is needed.
    loadingScreen = s.CreateGameObject("LoadingScreen", &loadingHost->transform());
    loadingScreen->SetActive(false);
    AddAnimator(loadingScreen);
    loadingScreen->AddComponent<game::ZoomingCircleController>();
    loading = loadingHost->AddComponent<game::LoadingSceneController>();
    loading->loadingScreen = loadingScreen;
    circle = s.CreateGameObject("MenuCircle");
    circle->SetActive(false);
    AddAnimator(circle);
    circle->AddComponent<game::ZoomingCircleController>();

    // The start screen's world.
    startWorld = s.CreateGameObject("StartScreen");
    // The scene begins dark: the dark background is on and the morning one is off until the menu
    // changes them.
    darkBackground = s.CreateGameObject("Dark", &startWorld->transform());
    circleBackground = s.CreateGameObject("Morning", &startWorld->transform());
    circleBackground->SetActive(false);
    bunny = s.CreateGameObject("Bunny", &startWorld->transform());
    AddAnimator(bunny);

    // The map: flags world by world, one point between neighbours, the marker, the counters.
    map = s.CreateGameObject("Map");
    scroller = map->AddComponent<game::ScrollRectScript>();
    // The map scrolls by moving left, so the world at zero-based index w is centred at -w *
    // kWorld. The limits leave 60 units of play beyond index 0 on one side and index 9 on the
    // other; the 9 has to follow if the number of worlds changes.
    scroller->panelOffsetLEFT = 60;
    scroller->panelOffsetRIGHT = -9 * kWorld - 60;
    for (int w = 0; w < game::Worlds::kCount; ++w) scroller->snapPositions.push_back({-w * kWorld, 0});
    walker = map->AddComponent<game::LevelSelectController>();
    // All positions are worked out before any flag is made, because the point between two flags
    // needs the position of the next one.
    std::vector<Vec2> flagAt;
    for (int level = 1; level <= levels; ++level) {
        const int w = game::Worlds::Of(level);
        const int first = game::Worlds::FirstLevel(w), n = game::Worlds::LastLevel(w) - first + 1;
        // Spreads a world's flags evenly from 80 left of its centre to 110 right of it. In a world
        // of six levels the step would be 190 / 5 = 38, giving -80, -42 and so on up to 110 for
        // the first world. A world needs at least two levels, or the divisor is zero.
        flagAt.push_back({(w - 1) * kWorld - 80 + (level - first) * 190.0f / (n - 1), 0});
    }
    GameObject* flagsRoot = s.CreateGameObject("Flags", &map->transform());
    for (int level = 1; level <= levels; ++level) {
        const Vec2 p = flagAt[static_cast<size_t>(level - 1)];
        GameObject* f = s.CreateGameObject("Level " + std::to_string(level), &flagsRoot->transform());
        f->SetTag("lvlWaypoint");
        f->transform().SetLocalPosition({p.x, p.y, 0});
        auto* box = f->AddComponent<engine::BoxCollider2D>();
        // A trigger reports overlaps without pushing the marker away. With the offset the box
        // covers y from -9 to 27 around the flag's origin, and the marker and the point
        // FlagOnScreen returns are meant to meet it.
        box->isTrigger = true;
        box->size = {22, 36};
        box->offset = {2, 9};
        GameObject* flagSprite = s.CreateGameObject("Flag", &f->transform());
        // Flag, key bar and lock all start switched off, so whatever a test sees switched on was
        // turned on by the game's code.
        flagSprite->SetActive(false);
        AddAnimator(flagSprite);
        GameObject* bar = s.CreateGameObject("Keys", &f->transform());
        bar->AddComponent<engine::SpriteRenderer>();
        bar->SetActive(false);
        GameObject* lock = s.CreateGameObject("Lock", &f->transform());
        lock->SetActive(false);
        auto* flag = f->AddComponent<game::SelectLevel>();
        flag->levelNumber = level;
        // Flags and in-between points alternate in wayPoints, so flags have the even indices:
        // level 1 is at 0, level 2 at 2, level 3 at 4. This formula and the order of the push_back
        // calls must change together.
        flag->wayPointNumber = 2 * (level - 1);
        flag->flagSprite = flagSprite;
        flag->keyCountBar = bar;
        flag->lockIcon = lock;
        flag->sparkle = engine::Resources::Get<engine::Prefab>("Sparkle");
        flags.push_back(flag);
        wayPoints.push_back(f);
        // The last flag has no point after it, so three levels give five way points. The point
        // lies halfway between the two flags and 10 units lower, which lets a test tell it from a
        // flag.
        if (level < levels) {
            const Vec2 q = flagAt[static_cast<size_t>(level)];
            GameObject* between = s.CreateGameObject("Point " + std::to_string(level), &map->transform());
            between->transform().SetLocalPosition({(p.x + q.x) / 2, -10, 0});
            wayPoints.push_back(between);
        }
    }
    // The walker gets the same list in the same order, because wayPointNumber is an index into it.
    for (GameObject* wp : wayPoints) walker->wayPoints.push_back(wp);
    activeLvl = s.CreateGameObject("ActiveLevel", &map->transform());
    activeLvl->SetActive(false);
    marker = s.CreateGameObject("Marker", &map->transform());
    // The marker begins at level 1, raised by the height at which the controller lets it stand, so
    // it is already where a walk would have ended.
    marker->transform().SetLocalPosition(
        {flagAt[0].x, flagAt[0].y + game::LevelSelectController::kStandHeight, 0});
    auto* rb = marker->AddComponent<engine::Rigidbody2D>();
    // Kinematic and without gravity, the body moves only when the map's code moves it, yet it
    // still takes part in trigger overlaps with flags and signs.
    rb->isKinematic = true;
    rb->gravityScale = 0;
    auto* trigger = marker->AddComponent<engine::BoxCollider2D>();
    trigger->isTrigger = true;
    trigger->size = {6, 6};
    markerSelect = marker->AddComponent<game::PlayerLvlSelectController>();
    markerSelect->activeLvl = activeLvl;
    AddAnimator(marker);
    walker->player = marker;
    walker->playerSpeed = 60;
    // Signs go up to the world of the last flag and no further, so a map with few levels has fewer
    // signs than there are medal slots.
    for (int w = 1; w <= game::Worlds::Of(levels); ++w) {
        GameObject* sign = s.CreateGameObject("Sign " + std::to_string(w), &map->transform());
        // The sign stands 32 units left of its world's first flag. In the first world its 30-wide
        // box spans x from -127 to -97 and the flag's box begins at -89, so the marker can touch
        // one without the other.
        sign->transform().SetLocalPosition({(w - 1) * kWorld - 112, 30, 0});
        AddAnimator(sign);
        GameObject* number = s.CreateGameObject("Number", &sign->transform());
        number->AddComponent<engine::SpriteRenderer>();
        auto* board = sign->AddComponent<engine::BoxCollider2D>();
        board->isTrigger = true;
        board->size = {30, 36};
        // Worlds count from 1 in this loop but from 0 in the components, hence w - 1. The two
        // visibility limits below are level numbers, which count from 1.
        sign->AddComponent<game::WorldSign>()->worldNumber = w - 1;
        auto* c = sign->AddComponent<game::StageCounter>();
        c->numberSpriteGO = number;
        // A null entry fills index 0 so that index k holds the picture named after k; without it
        // each number would show its neighbour's sprite.
        c->numberSprites.push_back(nullptr);
        for (int k = 1; k < 8; ++k) c->numberSprites.push_back(&numberSprite[k]);
        c->worldNumber = w - 1;
        c->visibilityMin = game::Worlds::FirstLevel(w);
        c->visibilityMax = game::Worlds::LastLevel(w);
        counters.push_back(c);
    }

    // The interface: one canvas at one unit per pixel.
    GameObject* canvas = s.CreateGameObject("MenuUI");
    canvas->AddComponent<engine::Canvas>();
    // The group sits on the canvas itself, so switching it affects the whole interface at once.
    // The menu gets it through menuInput.
    menuInput = canvas->AddComponent<engine::CanvasGroup>();
    s.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    startPanel = Box(s, "StartPanel", canvas, {0, 0, 1280, 720});
    startPanel->SetActive(false);
    logo = Box(s, "Logo", canvas, {340, 480, 600, 220});
    logo->SetActive(false);

    mapPanel = Box(s, "MapPanel", canvas, {0, 0, 1280, 720});
    mapScope = mapPanel->AddComponent<engine::FocusScope>();
    mapScope->arrowKeys = false;
    GameObject* keys = Box(s, "Keys", mapPanel, {20, 640, 180, 60});
    keysText = keys->AddComponent<engine::Text>();
    GameObject* best = Box(s, "BestTime", mapPanel, {500, 20, 280, 80});
    GameObject* pill = Box(s, "Pill", best, {500, 20, 280, 80});
    bestTimeText = Box(s, "Time", pill, {500, 20, 280, 80})->AddComponent<engine::Text>();
    bestTime = best->AddComponent<game::MapBestTime>();
    bestTime->pill = pill;
    bestTime->timeText = bestTimeText;
    // The slots are 40 wide and 48 apart, which leaves a gap of 8. Each medal starts hidden and is
    // stored by zero-based world, the order in which the menu receives them.
    for (int w = 0; w < game::Worlds::kCount; ++w) {
        GameObject* slot = Box(s, "World " + std::to_string(w + 1), mapPanel, {400.0f + 48 * w, 650, 40, 40});
        GameObject* medal = s.CreateGameObject("Medal", &slot->transform());
        medal->SetActive(false);
        medals.push_back(medal);
    }
    // The handlers capture the fixture and read menu at the time of the click. The component is
    // created at the end of this constructor, so the buttons can be made before it exists.
    achievementsButton =
        ButtonBox(s, "AchievementsButton", mapPanel, {1040, 620, 100, 80}, [this] { menu->AchivementsUI(); });
    settingsButton =
        ButtonBox(s, "SettingsButton", mapPanel, {1160, 620, 100, 80}, [this] { menu->SettingsButton(); });
    backButton = ButtonBox(s, "BackButton", mapPanel, {20, 20, 100, 80}, [this] { menu->BackButton(); });
    playButton = ButtonBox(s, "PlayButton", mapPanel, {1100, 20, 160, 80}, [this] { menu->SelectLevel(); });
    // Confirm falls to Play and cancel to Back while the map has the focus; the panels below set
    // their own pair in the same way.
    mapScope->defaultButton = playButton;
    mapScope->cancelButton = backButton;

    settingsPanel = Box(s, "SettingsPanel", canvas, {0, 0, 1280, 720});
    settingsPanel->SetActive(false);
    auto* settingsScope = settingsPanel->AddComponent<engine::FocusScope>();
    settings = settingsPanel->AddComponent<game::SettingsUI>();
    soundButton =
        ButtonBox(s, "SoundToggle", settingsPanel, {800, 500, 120, 60}, [this] { settings->ToggleSound(); });
    musicButton =
        ButtonBox(s, "MusicToggle", settingsPanel, {800, 400, 120, 60}, [this] { settings->ToggleMusic(); });
    resetButton = ButtonBox(s, "ResetButton", settingsPanel, {560, 300, 160, 60},
                            [this] { settings->OpenResetPanel(); });
    settingsBack =
        ButtonBox(s, "BackButton", settingsPanel, {20, 620, 100, 80}, [this] { menu->BackSettingsButton(); });
    // The toggles are the button objects themselves, so the picture a test checks is on the very
    // object it taps.
    soundToggle = &soundButton->gameObject();
    musicToggle = &musicButton->gameObject();
    GameObject* version = Box(s, "Version", settingsPanel, {1000, 20, 200, 40});
    versionText = version->AddComponent<engine::Text>();
    dimCircle = Box(s, "DimCircle", settingsPanel, {0, 0, 1280, 720});
    dimCircle->SetActive(false);
    AddAnimator(dimCircle);
    dimCircle->AddComponent<game::ZoomingCircleController>();
    resetPanel = Box(s, "ResetPanel", settingsPanel, {340, 160, 600, 400});
    resetPanel->SetActive(false);
    AddAnimator(resetPanel);
    auto* resetScope = resetPanel->AddComponent<engine::FocusScope>();
    resetYes =
        ButtonBox(s, "YesButton", resetPanel, {380, 200, 200, 80}, [this] { settings->ResetProgress(); });
    resetNo =
        ButtonBox(s, "NoButton", resetPanel, {700, 200, 200, 80}, [this] { settings->CloseResetPanel(); });
    // Both defaults point to No, so neither confirming at once nor cancelling can wipe the
    // progress; Yes has to be chosen.
    resetScope->defaultButton = resetNo;
    resetScope->cancelButton = resetNo;
    settingsScope->defaultButton = soundButton;
    settingsScope->cancelButton = settingsBack;
    settings->soundToggle = soundToggle;
    settings->musicToggle = musicToggle;
    settings->resetPanel = resetPanel;
    settings->transparentZoomingCircle = dimCircle;
    settings->toggleSpriteON = &toggleOn;
    settings->toggleSpriteOFF = &toggleOff;
    settings->versionTxt = versionText;
    settings->mailURL = "mailto:hello@quickhop.example";
    settings->twitterTelvoURL = "https://social.quickhop.example/@telvo";
    settings->mailKivoURL = "mailto:kivo@quickhop.example";
    settings->vimeoKivoURL = "https://video.quickhop.example/kivo";

    achievementsPanel = Box(s, "AchievementsPanel", canvas, {0, 0, 1280, 720});
    achievementsPanel->SetActive(false);
    auto* listScope = achievementsPanel->AddComponent<engine::FocusScope>();
    achievementsContent = Box(s, "Content", achievementsPanel, {100, 100, 1000, 500});
    // The row stays hidden, as it serves only as the pattern for the list. AchievementsList
    // receives the row and not its parts, so keep the names of the children below as they are.
    GameObject* row = Box(s, "RowTemplate", achievementsContent, {0, 400, 1000, 100});
    row->SetActive(false);
    for (const char* part : {"Title", "Description", "State"})
        Box(s, part, row, {0, 0, 10, 10})->AddComponent<engine::Text>();
    Box(s, "Icon", row, {0, 0, 10, 10})->AddComponent<engine::Image>();
    // The component sits on the canvas and not on the panel, so it is still active while the panel
    // is switched off and can open it.
    achievements = canvas->AddComponent<game::AchievementsList>();
    achievementsClose = ButtonBox(s, "CloseButton", achievementsPanel, {1160, 620, 100, 80},
                                  [this] { achievements->Close(); });
    listScope->defaultButton = achievementsClose;
    listScope->cancelButton = achievementsClose;
    achievements->panel = achievementsPanel;
    achievements->content = achievementsContent->GetComponent<engine::RectTransform>();
    achievements->rowTemplate = row;

    // The menu itself.
    GameObject* menuObj = s.CreateGameObject("Menu");
    // The menu is linked last, when everything it points to exists. It sees these links from Awake
    // on, because the scene is not live before Activate.
    menu = menuObj->AddComponent<game::MainMenu>();
    menu->bunny = bunny;
    menu->mainMenuPanel = startPanel;
    menu->mainMenuGameObject = startWorld;
    menu->levelSelectPanel = mapPanel;
    menu->levelSelectGameObject = map;
    menu->settingsPanel = settingsPanel;
    menu->logo = logo;
    menu->zoomingCircle = circle;
    menu->circleBackground = circleBackground;
    menu->darkBackground = darkBackground;
    menu->cameraBackLight = {0.6f, 0.85f, 1.0f, 1};
    menu->cameraBackDark = {0.05f, 0.05f, 0.1f, 1};
    menu->keysText = keysText;
    // Copied in world order, so a medal's index here is the zero-based world.
    for (GameObject* m : medals) menu->medals.push_back(m);
    menu->menuInput = menuInput;
    menu->playButton = playButton;
}

MenuFixture::~MenuFixture() {
    // The engine is taken down first, while the sound backend, the clips, the sprites and the
    // content folder it may still refer to are alive.
    engine.reset();
}

// Call this once, since the scene is moved away. The setup function runs after Awake and before
// the first frame, so a test can fill the store in time for whatever the components read in Start.
// Events raised during Awake come before the subscriptions and are not recorded.
void MenuFixture::Activate(const std::function<void(game::SavingScript&)>& setup) {
    engine->QueueActiveScene(std::move(scene_));  // outside a frame: live at once, every Awake runs
    menu->openLevelSelectEvent.Subscribe(nullptr, [this] { ++openedMapCount; });
    menu->startLevelEvent.Subscribe(nullptr, [this](int level) { startedLevels.push_back(level); });
    if (setup) setup(*store);
    Frame();
}

// ---- driving -------------------------------------------------------------------------------------

void MenuFixture::Frame(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
}

void MenuFixture::Seconds(float s) {
    engine->RunFor(s, kFrame);
}

// The event is queued and then one frame is run, so its effect can be checked as soon as the call
// returns. Move and Release work the same way.
void MenuFixture::Press(Vec2 p) {
    engine->GetSystem<engine::Input>().QueuePointerDown(p);
    Frame();
}

void MenuFixture::Move(Vec2 p) {
    engine->GetSystem<engine::Input>().QueuePointerMove(p);
    Frame();
}

void MenuFixture::Release(Vec2 p) {
    engine->GetSystem<engine::Input>().QueuePointerUp(p);
    Frame();
}

// Press and release fall into two successive frames, so a tap costs two frames of game time.
void MenuFixture::Tap(Vec2 p) {
    Press(p);
    Release(p);
}

// Holds the key for one frame and releases it in the next. Enter, Up and PadA also send a pointer
// press and release, at (-1, -1): that lies off the screen, so code waiting for a tap anywhere
// reacts while no button is hit.
void MenuFixture::Key(engine::Key k) {
    const bool taps = k == engine::Key::Enter || k == engine::Key::Up || k == engine::Key::PadA;
    engine->GetSystem<engine::Input>().QueueKey(k, true);
    if (taps) engine->GetSystem<engine::Input>().QueuePointerDown({-1, -1});
    Frame();
    engine->GetSystem<engine::Input>().QueueKey(k, false);
    if (taps) engine->GetSystem<engine::Input>().QueuePointerUp({-1, -1});
    Frame();
}

// Goes from the start screen to the map with two taps in the middle of the screen, 0.2 seconds
// apart. It then waits up to 2 seconds for the panel, the map and the input lock. The outcome of
// the wait is not reported, so a test that depends on it should check mapShown.
void MenuFixture::OpenMap() {
    Tap({640, 360});
    Seconds(0.2f);
    Tap({640, 360});
    RunUntil([this] { return mapPanel->activeSelf() && menu->mapShown() && !menu->inputLocked(); }, 2.0f);
}

// The condition is tested before each frame and once more at the end, so one that already holds
// costs no frame and one that comes true in the last frame still counts. With 2 seconds that is
// about 120 frames.
bool MenuFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
        if (done()) return true;
        Frame();
    }
    return done();
}

Vec2 MenuFixture::ScreenOf(Vec3 world) const {
    const Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// Levels count from 1 and the list from 0. Level 0 turns into a huge index and at() throws. The
// point is 5 units above the flag's origin, inside its trigger box, and it is valid only for the
// current scroll position, so ask again after the map has moved.
Vec2 MenuFixture::FlagOnScreen(int level) const {
    const Vec3 p = flags.at(static_cast<size_t>(level - 1))->transform().position();
    return ScreenOf({p.x, p.y + 5, 0});
}

// Works from the rectangle as laid out on the screen: the Play button at (1100, 20), 160 by 80,
// gives (1180, 60). The button needs a RectTransform, which ButtonBox provides.
Vec2 MenuFixture::CentreOf(const engine::Button* b) {
    const engine::Rect r = b->gameObject().GetComponent<engine::RectTransform>()->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Gives each recorded sound as source and clip in the order played, such as other:collect_key or
// music:menuMusic. A source that is neither of the two shows up as a question mark, so a sound
// from an unexpected place does not go unnoticed.
std::vector<std::string> MenuFixture::Plays() const {
    std::vector<std::string> out;
    for (const auto& r : backend.plays())
        out.push_back((r.source == otherSource->id()   ? "other:"
                       : r.source == musicSource->id() ? "music:"
                                                       : "?:") +
                      r.clip);
    return out;
}

// Counts exact matches, so the prefix is part of the question: menuMusic alone finds nothing,
// music:menuMusic does.
int MenuFixture::PlayCount(const std::string& sourceAndClip) const {
    int n = 0;
    for (const std::string& p : Plays()) n += p == sourceAndClip;
    return n;
}

bool MenuFixture::Triggered(engine::Animator* a, const char* trigger) {
    return a && a->GetTrigger(trigger);
}

}  // namespace menu_test
