/*
 * Builds a small playable level for tests and drives it at a fixed 60 frames a second with
 * scripted taps. The constructor puts the store, camera, interface, rabbit and floor into a scene
 * the fixture owns, in an order that lets later parts link to earlier ones. Activate then hands
 * that scene to the engine, after which Frame, Seconds and the tap methods move time forward.
 * Events of the player and the interface end up in the public counters, and the shared recording
 * controller lets tests read back animator triggers.
 */
#include "LevelFixture.h"

#include <stdexcept>
#include <string>

#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/hud/UI.h"
#include "game/level/CarrotController.h"
#include "game/level/CheckpointController.h"
#include "game/level/KeyController.h"
#include "game/level/ParticleController.h"
#include "game/level/PortalController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace level_test {

using engine::GameObject;
using engine::Vec2;

namespace {

// With an empty transition list no parameter the game sets can move the animator to another state
// by a transition. A parameter that level code starts to use has to be added here as well.
const char* kControllerJson = R"({
  "parameters": [
    {"name": "Alive", "type": "trigger"}, {"name": "Death", "type": "trigger"},
    {"name": "Dead", "type": "bool"}, {"name": "Idle", "type": "trigger"},
    {"name": "ySpeed", "type": "float"}, {"name": "xSpeed", "type": "float"},
    {"name": "touchFloor", "type": "bool"}, {"name": "touchWall", "type": "bool"},
    {"name": "wallSlide", "type": "bool"}, {"name": "doubleJump", "type": "int"},
    {"name": "Show", "type": "trigger"}, {"name": "Hide", "type": "trigger"},
    {"name": "Earn", "type": "trigger"}, {"name": "unlock", "type": "trigger"},
    {"name": "Pick", "type": "trigger"}, {"name": "Exit", "type": "trigger"},
    {"name": "Close", "type": "trigger"}, {"name": "Start", "type": "trigger"},
    {"name": "Stop", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle"}, {"name": "Window_Rate_Show"}, {"name": "Window_Rate_Hide"}
  ],
  "entry": "Idle",
  "transitions": []
})";

// Places a box by its lower-left corner: with anchors and pivot at zero, r.x and r.y are the
// offset from the parent's lower-left corner and the size is taken as given. The parent is
// dereferenced, so it must not be null.
GameObject* UiBox(engine::Scene& s, const std::string& name, GameObject* parent, engine::Rect r) {
    GameObject* go = s.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {r.x, r.y};
    rt->sizeDelta = {r.width, r.height};
    return go;
}

}  // namespace

// Parsed on the first call and then shared by all the fixture's animators, which hold a plain
// pointer to it. The static keeps ownership for the rest of the process. Bad JSON throws, and the
// next call then tries to parse again.
const engine::AnimatorController* RecordingController() {
    static std::unique_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        auto c =
            engine::AnimatorController::Parse(kControllerJson, "LevelFixture", "LevelFixture.json", error);
        if (!c) throw std::runtime_error("fixture controller: " + error);
        return c;
    }();
    return controller.get();
}

// A null animator gives false, so a test can ask about a part that its fixture left out.
bool LevelFixture::Triggered(engine::Animator* a, const char* trigger) {
    return a && a->GetTrigger(trigger);
}

engine::Animator* LevelFixture::AddAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = RecordingController();
    return a;
}

// Short form for a level with both rabbit and interface built in code; it fills a Parts and
// delegates to the constructor below.
LevelFixture::LevelFixture(Vec2 rabbitPos, bool withFloor, int sceneNumber_)
    : LevelFixture(Parts{Part::Code, Part::Code, rabbitPos, withFloor, sceneNumber_}) {}

// The order of the parts matters: the interface comes before the rabbit because the rabbit is
// linked to the tap-to-start object, and the subscriptions come last because they need both the
// player and the interface. A part set to None matches neither branch, so its pointers stay null.
LevelFixture::LevelFixture(const Parts& parts) : sceneNumber(parts.sceneNumber) {
    // Copies of templates (the dust pools) and the prefabs need the registered types.
    static const bool registered = [] {
        // The static initialiser runs once per process, so a second fixture does not register the
        // types again in the global registry.
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        game::RegisterComponents(engine::TypeRegistry::Global());
        return true;
    }();
    (void)registered;
    engine = std::make_unique<engine::Engine>();
    // The engine keeps using this object for input, so it has to live as long as the engine does;
    // the destructor sees to that.
    engine->GetSystem<engine::Input>().SetSource(&input);
    // The scene is made with one more than the level number, so the default level 5 gives 6 here,
    // while AddPortal passes on the plain 5.
    scene_ = std::make_unique<engine::Scene>("FixtureLevel", sceneNumber + 1);
    building = scene_.get();
    engine::Scene& s = *scene_;

    // Store.
    store = s.CreateGameObject("SavingScript")->AddComponent<game::SavingScript>();

    // Camera with follow and shake.
    cameraObj = s.CreateGameObject("Main Camera");
    cameraObj->SetTag("MainCamera");
    cameraObj->transform().SetPosition({parts.rabbitPos.x, parts.rabbitPos.y, -10});
    cameraObj->AddComponent<engine::Camera>();
    cam = cameraObj->AddComponent<game::CameraMovement>();
    shake = cameraObj->AddComponent<game::ScreenShake>();

    // Both ways of making the interface fill the same public pointers, so a test reads them
    // without caring where the interface came from.
    if (parts.interface == Part::Code) BuildCodeInterface(s);
    if (parts.interface == Part::Prefab) {
        uiObj = PlacePrefab("LevelUI", {0, 0});
        ui = uiObj ? uiObj->GetComponent<game::UI>() : nullptr;
        // The prefab has already linked its own panels, texts and keys, so they are read back from
        // the UI component instead of being looked up by name. A link the prefab leaves empty
        // gives a null pointer here.
        if (ui) {
            gameOverPanel = ui->gameOverPanel.get();
            endLevelPanel = ui->endLevelPanel.get();
            pausePanel = ui->pausePanel.get();
            pausebutton = ui->pausebutton.get();
            carrotCounter = ui->carrotCounter.get();
            keysCounter = ui->keysCounter.get();
            freeTxt = ui->freeTxt.get();
            panelRate = ui->panel_Rate.get();
            lvlEndKey[0] = ui->lvlEndKey1.get();
            lvlEndKey[1] = ui->lvlEndKey2.get();
            lvlEndKey[2] = ui->lvlEndKey3.get();
            carrotTxt = ui->carrotCounterTxt.get();
            keysTxt = ui->keysCounterTxt.get();
            continueButton = ui->mainContinueButton.get();
            if (pausebutton) pauseButton = pausebutton->GetComponent<engine::Button>();
            if (panelRate) rateGroup = panelRate->GetComponent<engine::CanvasGroup>();
        }
        if (engine::Transform* t = uiObj ? uiObj->transform().Find("TapToStart") : nullptr)
            tapToStart = &t->gameObject();
    }

    if (parts.rabbit == Part::Code) BuildCodeRabbit(s, parts.rabbitPos);
    // The object is put 5 units above the wanted collider centre to make up for the collider's
    // offset: a rabbitPos.y of 8.2 puts the object at 13.2 and the collider back at 8.2. RabbitPos
    // therefore reports the higher value for this rabbit.
    if (parts.rabbit == Part::Prefab) {
        // The prefab's collider sits 5 units below the object, at the feet.
        rabbit = PlacePrefab("Rabbit", {parts.rabbitPos.x, parts.rabbitPos.y + 5});
        if (rabbit) {
            player = rabbit->GetComponent<game::PlayerController>();
            body = rabbit->GetComponent<engine::BoxCollider2D>();
            rb = rabbit->GetComponent<engine::Rigidbody2D>();
            sprite = rabbit->GetComponent<engine::SpriteRenderer>();
            rabbitAnim = rabbit->GetComponent<engine::Animator>();
            // Takes the children whose names begin with Dust_ (rfind at position 0 tests just the
            // prefix), in the order the prefab lists them. Other children, and a prefab without a
            // Templates object, add nothing.
            if (engine::Transform* templates = rabbit->transform().Find("Templates"))
                for (engine::Transform* c : templates->children())
                    if (c->gameObject().name().rfind("Dust_", 0) == 0)
                        dustTemplates.push_back(&c->gameObject());
            if (player) {
                deathAnim = player->deathAnim.get();
                // Linked as a level links them.
                if (tapToStart) player->tapToStartText = tapToStart;
                // Looks up an interface child and gives null when there is no interface or no such
                // child. The interface built in code hangs its boxes under the canvas and not
                // under uiObj, so with it both tutorial windows stay unset.
                auto part = [&](const char* path) -> GameObject* {
                    engine::Transform* t = uiObj ? uiObj->transform().Find(path) : nullptr;
                    return t ? &t->gameObject() : nullptr;
                };
                player->tutorialWindow1 = part("TutorialWindow1");
                player->tutorialWindow2 = part("TutorialWindow2");
            }
        }
    }
    // Without a rabbit the camera simply gets no target.
    if (rabbit) cam->target = rabbit;

    // The centre lies half a tile down: with a tile of 18 the box spans y from -18 to 0, which
    // puts its top at 0, and x from -2000 to 2000.
    if (parts.withFloor) AddFloor({0, -kTile / 2}, {4000, kTile});

    // The handlers capture this fixture and write to its counters. The fixture must therefore stay
    // at one address, which is why it cannot be copied, and its counters must outlive the engine.
    if (player) {
        player->gameStartEvent.Subscribe(nullptr, [this] { ++gameStartCount; });
        player->deathEvent.Subscribe(nullptr, [this] { ++deathCount; });
        player->portalCollisionEvent.Subscribe(nullptr, [this] { ++portalCount; });
    }
    if (ui) {
        ui->pauseONEvent.Subscribe(nullptr, [this] { ++pauseOnCount; });
        ui->pauseOFFEvent.Subscribe(nullptr, [this] { ++pauseOffCount; });
        ui->continueEvent.Subscribe(nullptr, [this] { ++continueCount; });
    }
}

// Loads the prefab and builds it into scene_, so it works only before Activate moves that scene
// away. A failure in either step throws with the prefab's name and the loader's message, which
// ends the test at its cause and not at a later null pointer.
GameObject* LevelFixture::PlacePrefab(const char* name, Vec2 at) {
    std::string error;
    const engine::Prefab* prefab = engine::Prefab::Load(name, &error);
    if (!prefab) throw std::runtime_error(std::string("fixture prefab ") + name + ": " + error);
    bool rootActive = true;
    GameObject* partial = nullptr;
    GameObject* root =
        engine::SceneLoader::BuildPrefab(*prefab, *scene_, nullptr, rootActive, partial, error);
    if (!root) throw std::runtime_error(std::string("fixture prefab ") + name + ": " + error);
    // The root is moved first and switched afterwards, to the state BuildPrefab reported, so an
    // active prefab is already in place when it is switched on.
    root->transform().SetPosition({at.x, at.y, 0});
    root->SetActive(rootActive);
    return root;
}

// Creates the objects first and links them to the UI component at the end. All of it happens
// before Activate, so the links are there when Awake runs.
void LevelFixture::BuildCodeInterface(engine::Scene& s) {
    GameObject* canvas = s.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    s.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    uiObj = s.CreateGameObject("LevelInterface");
    ui = uiObj->AddComponent<game::UI>();

    // The box runs from (1180, 620) to (1260, 700), so its centre is (1220, 660), the value of
    // kPauseButtonTap. Move both together.
    pausebutton = UiBox(s, "PauseButton", canvas, {1180, 620, 80, 80});
    pausebutton->AddComponent<engine::Image>();
    pauseButton = pausebutton->AddComponent<engine::Button>();
    AddAnimator(pausebutton);
    // The handler reads ui when the button is clicked, and it is the fixture's only link from the
    // button to the pause panel.
    pauseButton->clicked.Subscribe(nullptr, [this] { ui->ShowPausePanel(); });

    carrotCounter = UiBox(s, "CarrotCounter", canvas, {20, 660, 120, 40});
    AddAnimator(carrotCounter);
    carrotTxt = carrotCounter->AddComponent<engine::Text>();
    keysCounter = UiBox(s, "KeysCounter", canvas, {160, 660, 120, 40});
    AddAnimator(keysCounter);
    keysTxt = keysCounter->AddComponent<engine::Text>();

    pausePanel = UiBox(s, "PausePanel", canvas, {440, 260, 400, 200});
    AddAnimator(pausePanel);

    gameOverPanel = UiBox(s, "GameOverPanel", canvas, {440, 260, 400, 200});
    AddAnimator(gameOverPanel);
    freeTxt = UiBox(s, "FreeTxt", gameOverPanel, {0, 0, 100, 20});
    freeTxt->SetActive(false);
    // The offset counts from the panel's corner: 440 + 150 and 260 + 50 put the button's own
    // corner at (590, 310) on the screen. No click handler is added here; the UI component gets
    // the button through mainContinueButton.
    GameObject* cont = UiBox(s, "ContinueButton", gameOverPanel, {150, 50, 100, 50});
    cont->AddComponent<engine::Image>();
    continueButton = cont->AddComponent<engine::Button>();

    endLevelPanel = UiBox(s, "EndLevelPanel", canvas, {440, 260, 400, 200});
    AddAnimator(endLevelPanel);
    // The boxes start at x = 20, 80 and 140 and are 50 wide, which leaves 10 between neighbours.
    // The names run from Key1 to Key3 while the array counts from 0.
    for (int i = 0; i < 3; ++i) {
        lvlEndKey[i] = UiBox(s, "Key" + std::to_string(i + 1), endLevelPanel, {20.0f + 60 * i, 100, 50, 50});
        AddAnimator(lvlEndKey[i]);
    }

    panelRate = UiBox(s, "PanelRate", canvas, {340, 160, 600, 400});
    AddAnimator(panelRate);
    // The rate window covers the area of the three panels before it, so it starts transparent and
    // lets taps through to them.
    rateGroup = panelRate->AddComponent<engine::CanvasGroup>();
    rateGroup->alpha = 0;
    rateGroup->interactable = false;
    rateGroup->blocksRaycasts = false;

    ui->gameOverPanel = gameOverPanel;
    ui->endLevelPanel = endLevelPanel;
    ui->pausePanel = pausePanel;
    ui->pausebutton = pausebutton;
    ui->lvlEndKey1 = lvlEndKey[0];
    ui->lvlEndKey2 = lvlEndKey[1];
    ui->lvlEndKey3 = lvlEndKey[2];
    ui->carrotCounter = carrotCounter;
    ui->keysCounter = keysCounter;
    ui->freeTxt = freeTxt;
    ui->carrotCounterTxt = carrotTxt;
    ui->keysCounterTxt = keysTxt;
    ui->mainContinueButton = continueButton;
    ui->panel_Rate = panelRate;
    ui->storePageURL = "https://store.example.org/quickhop";

    // A one-unit box is enough, as it only stands for an object the player can link to.
    // BuildCodeRabbit reads this pointer, so it must be set by then.
    tapToStart = UiBox(s, "TapToStart", canvas, {500, 300, 1, 1});
}

// The collider gets no offset, so here the object's position is the collider's centre. At the
// default y of 8.2 the 16-unit box ends at 0.2, just above the floor's top at 0, and the rabbit
// drops onto it in the first frames.
void LevelFixture::BuildCodeRabbit(engine::Scene& s, Vec2 at) {
    // Body box collider first, then its body.
    rabbit = s.CreateGameObject("Rabbit");
    rabbit->SetTag("MPlayer");
    rabbit->transform().SetPosition({at.x, at.y, 0});
    body = rabbit->AddComponent<engine::BoxCollider2D>();
    body->size = {12, 16};
    rb = rabbit->AddComponent<engine::Rigidbody2D>();
    rabbitAnim = AddAnimator(rabbit);
    sprite = rabbit->AddComponent<engine::SpriteRenderer>();
    sprite->sortingLayerName = "Chicken";
    player = rabbit->AddComponent<game::PlayerController>();
    player->setRunSpeed = kRunSpeed;
    player->jumpForce = kJumpForce;
    player->slideSpeed = kSlideSpeed;
    if (tapToStart) player->tapToStartText = tapToStart;

    // The parent is switched off, so the templates and the death animation below it stay inactive
    // in the hierarchy until the game takes copies or uses them elsewhere.
    GameObject* templates = s.CreateGameObject("Templates");
    templates->SetActive(false);
    // The order is fixed by the indices used below: entry 2, dJumpL, becomes the left double-jump
    // template and entry 6, eJump, the enemy-jump one. A new name belongs at the end, with its own
    // assignment.
    const char* names[7] = {"jumpL", "jumpR", "dJumpL", "dJumpR", "wJumpL", "wJumpR", "eJump"};
    for (const char* n : names) {
        GameObject* t = s.CreateGameObject(std::string("Dust_") + n, &templates->transform());
        t->AddComponent<game::ParticleController>()->setactiveTime = 0.5f;
        dustTemplates.push_back(t);
    }
    player->jump_dustParticleL_template = dustTemplates[0];
    player->jump_dustParticleR_template = dustTemplates[1];
    player->doubleJump_dustParticleL_template = dustTemplates[2];
    player->doubleJump_dustParticleR_template = dustTemplates[3];
    player->wallJump_dustParticleL_template = dustTemplates[4];
    player->wallJump_dustParticleR_template = dustTemplates[5];
    player->enemyJump_dustParticleTemplate = dustTemplates[6];
    deathAnim = s.CreateGameObject("DeathAnim", &templates->transform());
    player->deathAnim = deathAnim;
}

LevelFixture::~LevelFixture() {
    // The body runs before the members are destroyed, so the engine goes while the input source,
    // the counters and a scene that was never activated still exist.
    engine.reset();
}

GameObject* LevelFixture::AddBox(const std::string& name, const std::string& tag, Vec2 center, Vec2 size,
                                 bool trigger) {
    // Before Activate the box joins the scene under construction; afterwards scene_ is empty and
    // the engine's active scene takes it. The Add helpers built on this therefore work in a
    // running level too.
    engine::Scene& s = scene_ ? *scene_ : engine->activeScene();
    GameObject* go = s.CreateGameObject(name);
    go->SetTag(tag);
    go->transform().SetPosition({center.x, center.y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
}

game::CarrotController* LevelFixture::AddCarrot(Vec2 pos) {
    GameObject* go = AddBox("Carrot", "Carrot", pos, {8, 8}, true);
    AddAnimator(go);
    return go->AddComponent<game::CarrotController>();
}

game::KeyController* LevelFixture::AddKey(Vec2 pos) {
    GameObject* go = AddBox("Key", "Key", pos, {8, 8}, true);
    AddAnimator(go);
    return go->AddComponent<game::KeyController>();
}

// The number goes into the name, the tag and the component: 2 gives Checkpoint2, the tag
// Checkpoint_2 and checkPointNumber 2. Keep the three in step.
game::CheckpointController* LevelFixture::AddCheckpoint(int number, Vec2 pos, int spawnSide) {
    GameObject* go = AddBox("Checkpoint" + std::to_string(number), "Checkpoint_" + std::to_string(number),
                            pos, {8, 30}, true);
    auto* c = go->AddComponent<game::CheckpointController>();
    c->checkPointNumber = number;
    c->spawnSide = spawnSide;
    return c;
}

game::PortalController* LevelFixture::AddPortal(Vec2 pos) {
    GameObject* go = AddBox("Portal", "Portal", pos, {10, 30}, true);
    AddAnimator(go);
    auto* p = go->AddComponent<game::PortalController>();
    p->sceneNumber = sceneNumber;
    return p;
}

// Call this once: the scene moves to the engine and scene_ is empty from then on. Pointers to
// objects stay valid because the scene changes owner without being rebuilt.
void LevelFixture::Activate() {
    engine->QueueActiveScene(std::move(scene_));
    building = nullptr;
    Frame();
}

void LevelFixture::Frame(int n) {
    for (int i = 0; i < n; ++i) engine->RunFrame(kFrame);
}

void LevelFixture::Seconds(float s) {
    engine->RunFor(s, kFrame);
}

void LevelFixture::QueueTap(Vec2 pixels) {
    // The previous tap's release falls in the next frame: let it pass so this press is its own.
    if (lastTapFrame_ >= engine->frameCount()) Frame();
    lastTapFrame_ = engine->frameCount() + 1;
    input.Tap(lastTapFrame_, pixels);
}

void LevelFixture::Tap(Vec2 pixels) {
    QueueTap(pixels);
    Frame();
}

// Runs ten frames after the tap, about 0.17 seconds, for the short fall from the default height. A
// rabbit placed much higher needs more time than this.
void LevelFixture::StartRun() {
    Tap();
    Frame(10);
}

// Needs a rabbit: in a level built with Part::None the pointer is null and this must not be
// called. The same holds for RabbitVelocity.
Vec2 LevelFixture::RabbitPos() const {
    return rabbit->transform().position().xy();
}

Vec2 LevelFixture::RabbitVelocity() const {
    return rb->velocity();
}

}  // namespace level_test
