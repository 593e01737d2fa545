/*
 * Drives scene changes from request to swap, using small JSON scenes written to a temporary
 * content folder. A test writes its scenes with Build, enters one through Start, runs a frame so
 * that the components start, and then asks the loading controller for another scene while frames
 * advance the game time. RunUntilScene reports when the swap happened, which is compared with the
 * 0.1 s boot delay or the 0.6 s closing circle. Pointers into a scene are good only until the next
 * swap.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/Registration.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"
#include "game/services/TempSceneController.h"
#include "game/services/ZoomingCircleController.h"

using engine::Engine;
using engine::LogCapture;
using engine::SceneManager;
using game::LoadingSceneController;
using game::SavingScript;
using game::ZoomingCircleController;

namespace {

// Events land on frame edges, so the timing checks allow two of these steps as slack.
constexpr float kFrame = 1.0f / 60;

// A content folder of its own: a build list of small scenes written for the test.
class TempContent {
public:
    TempContent() : previous_(engine::Resources::ContentRoot()) {
        // mkdtemp replaces the XXXXXX in place, so `tmpl` holds the real path afterwards; on
        // failure `root_` stays empty.
        std::string tmpl = (std::filesystem::temp_directory_path() / "quickhop-flow-XXXXXX").string();
        root_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
        std::filesystem::create_directories(root_ + "/scenes");
        engine::Resources::SetContentRoot(root_);
    }
    ~TempContent() {
        // The old root is restored first, so the engine never points to a folder that is already
        // deleted.
        engine::Resources::SetContentRoot(previous_);
        // With an error code, remove_all reports a failure instead of throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        // Replaces an existing file. The temporary stream closes at the end of the statement, so
        // the text is on disk before a scene is loaded.
        std::ofstream(root_ + "/" + relative) << text;
    }
    // Scenes 0 … count − 1; `body(i)` gives the objects of scene i (a JSON list's contents).
    void Build(int count, const std::function<std::string(int)>& body) const {
        std::string list;
        for (int i = 0; i < count; ++i) {
            std::string file = "scenes/s" + std::to_string(i) + ".json";
            Write(file, "{\"objects\": [" + body(i) + "]}");
            // The position in this list is the build index. For two scenes it reads
            // "scenes/s0.json", "scenes/s1.json".
            list += (i ? ", \"" : "\"") + file + "\"";
        }
        Write("build.json", "{\"scenes\": [" + list + "]}");
    }

private:
    std::string previous_, root_;
};

// A named object per scene lets a test confirm which file's contents were loaded, not just which
// index is active.
std::string Marker(int i) {
    return "{\"name\": \"Marker" + std::to_string(i) + "\"}";
}

// A loading controller with its loading screen (inactive until needed) and circle.
std::string LoadingObjects(bool openOnStart) {
    // Returns list contents without the outer brackets, so it can follow a Marker after a comma.
    // The controller refers to its screen by object name.
    return std::string(R"({"name": "LoadingController", "components": [{"type": "LoadingSceneController",
                          "fields": {"loadingScreen": "LoadingScreen", "openOnStart": )") +
           (openOnStart ? "true" : "false") + R"(}}]},
           {"name": "LoadingScreen", "active": false, "components": [{"type": "ZoomingCircleController"}]})";
}

// The member order matters: `e` is declared after `content`, so the engine is destroyed first,
// while its content folder still exists.
struct FlowFixture : ::testing::Test {
    TempContent content;
    Engine e;

    static void SetUpTestSuite() {
        // The registry is global, so it is filled once per suite; the "type" names in the scene
        // files need it.
        auto& r = engine::TypeRegistry::Global();
        engine::RegisterEngineComponents(r);
        game::RegisterComponents(r);
    }
    FlowFixture() {
        e.GetSystem<SceneManager>();
        SceneManager::SetDeterministicLoads(true);
    }
    // A failed ASSERT here returns from this helper only, and the calling test carries on.
    void Start(int buildIndex) {
        ASSERT_TRUE(SceneManager::LoadScene(buildIndex));  // outside a frame: active at once
        ASSERT_EQ(e.activeScene().buildIndex(), buildIndex);
    }
    // Runs frames until the active scene is `buildIndex`; returns the game time at the end of that
    // frame, or -1 after `limit` seconds.
    double RunUntilScene(int buildIndex, double limit = 3.0) {
        // The limit is game time, not wall time: 3 s is about 180 frames, however fast they run.
        const double end = e.time() + limit;
        while (e.time() < end) {
            e.RunFrame(kFrame);
            if (e.activeScene().buildIndex() == buildIndex) return e.time();
        }
        // Callers assert a result above 0, which tells a timeout from a real swap.
        return -1;
    }
    // The pointer belongs to the active scene, so it has to be fetched again after a swap. It is
    // null when the scene has no loading screen.
    engine::GameObject* Screen() {
        for (auto& o : e.activeScene().objects())
            if (o->name() == "LoadingScreen") return o.get();
        return nullptr;
    }
};

}  // namespace

TEST_F(FlowFixture, BootSceneLoadsTheMenuAfterATenthOfASecond) {
    content.Build(2, [](int i) {
        return i == 0 ? Marker(0) + R"(, {"name": "Boot", "components": [{"type": "TempSceneController"}]})"
                      : Marker(1);
    });
    Start(0);
    const double started = e.time();
    const double menu = RunUntilScene(1);
    ASSERT_GT(menu, 0) << "the menu never became active";
    // The 1e-6 absorbs rounding from adding up many frame times.
    EXPECT_GE(menu - started, 0.1 - 1e-6);
    EXPECT_LE(menu - started, 0.1 + 2 * kFrame);
    EXPECT_NE(e.activeScene().Find("Marker1"), nullptr);
}

TEST_F(FlowFixture, StartLoadingLoadsSceneNumberPlusOneWhenTheCircleHasClosed) {
    // Numbers 0 and 7 lead to build indices 1 and 8; starting from 9 makes either swap visible.
    for (int sceneNumber : {0, 7}) {
        SCOPED_TRACE(sceneNumber);
        content.Build(10, [](int i) { return Marker(i) + ", " + LoadingObjects(false); });
        Start(9);
        e.RunFrame(kFrame);
        LoadingSceneController* controller = LoadingSceneController::Instance();
        ASSERT_NE(controller, nullptr);
        EXPECT_FALSE(Screen()->activeSelf());  // openOnStart off, not coming from the map

        const double closing = e.time();
        controller->StartLoading(sceneNumber);
        EXPECT_TRUE(controller->loading());
        EXPECT_TRUE(Screen()->activeSelf());  // the loading screen shows and its circle closes at once
        // Stops about 0.567 s after the request, two frames short of the 0.6 s the circle needs.
        e.RunFor(0.6f - 2 * kFrame);
        EXPECT_EQ(e.activeScene().buildIndex(), 9);  // still closing
        const double swapped = RunUntilScene(sceneNumber + 1);
        ASSERT_GT(swapped, 0);
        EXPECT_GE(swapped - closing, 0.6 - 1e-6);
        EXPECT_LE(swapped - closing, 0.6 + 2 * kFrame);
        EXPECT_NE(e.activeScene().Find("Marker" + std::to_string(sceneNumber + 1)), nullptr);
        // The old controller went away with its scene, so its pointer is only compared here.
        EXPECT_NE(LoadingSceneController::Instance(), controller);  // the new scene's own controller
    }
}

TEST_F(FlowFixture, BadSceneNumbersAndASecondRequestAreRefused) {
    content.Build(5, [](int i) { return Marker(i) + ", " + LoadingObjects(false); });
    Start(1);
    e.RunFrame(kFrame);
    LoadingSceneController* controller = LoadingSceneController::Instance();
    LogCapture log;
    // With five scenes the last index is 4, so number 4 asks for index 5, just past the end.
    // Number -1 would map to index 0, which exists, and is refused all the same.
    for (int bad : {4, 5, 99, -1, -7}) {
        SCOPED_TRACE(bad);
        log.Clear();
        controller->StartLoading(bad);
        EXPECT_TRUE(log.Contains("LoadLevel " + std::to_string(bad) + " refused: no scene at build index"));
        EXPECT_FALSE(controller->loading());
        EXPECT_FALSE(Screen()->activeSelf());  // the player is not left behind a closed circle
    }
    // Longer than the 0.6 s closing time, so a request that had been accepted after all would show
    // as a swap.
    e.RunFor(1.0f);
    EXPECT_EQ(e.activeScene().buildIndex(), 1);

    controller->StartLoading(2);
    // Halfway through the closing, when the first request is pending but the scene has not
    // changed.
    e.RunFor(0.3f);
    log.Clear();
    controller->StartLoading(0);  // a second tap while the circle closes
    EXPECT_TRUE(log.Contains("LoadLevel 0 refused: a scene load is already under way"));
    ASSERT_GT(RunUntilScene(3), 0);
    e.RunFor(1.0f);
    EXPECT_EQ(e.activeScene().buildIndex(), 3);  // the first request won, only one swap
}

TEST_F(FlowFixture, AFailedSceneLoadOpensTheCircleAgainAndAcceptsTheNextRequest) {
    content.Build(3, [](int i) { return Marker(i) + ", " + LoadingObjects(false); });
    // Written after Build, so the build list still names this file. The request is therefore
    // accepted, and the failure comes only when the scene is loaded.
    content.Write("scenes/s2.json",
                  "{\"objects\": [{\"name\": \"x\", \"components\": [{\"type\": \"NoSuchType\"}]}]}");
    Start(0);
    e.RunFrame(kFrame);
    LoadingSceneController* controller = LoadingSceneController::Instance();
    LogCapture log;
    controller->StartLoading(1);  // build index 2: a broken file
    e.RunFor(1.0f);
    EXPECT_TRUE(log.Contains("NoSuchType"));
    EXPECT_EQ(e.activeScene().buildIndex(), 0);
    EXPECT_FALSE(controller->loading());
    // Together with the first second this passes the 0.6 s of closing plus the 0.8 s of opening.
    e.RunFor(1.0f);
    EXPECT_FALSE(Screen()->activeSelf());  // opened again, and switched off 0.8 s later
    controller->StartLoading(0);
    EXPECT_GT(RunUntilScene(1), 0);
}

TEST_F(FlowFixture, SceneOpensUnderTheCircleWithOpenOnStartOrComingFromTheMap) {
    struct Case {
        bool openOnStart, startMenuFromMap, opens;
    };
    // All four combinations: either flag alone is enough to open, and only both off leave the
    // screen inactive.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(c.openOnStart) + std::to_string(c.startMenuFromMap));
        content.Build(
            2, [&](int i) { return i == 0 ? Marker(0) : Marker(1) + ", " + LoadingObjects(c.openOnStart); });
        Start(0);
        // The store made in the first round survives the scene loads, so later rounds find it here
        // and do not add another.
        SavingScript* store = SavingScript::Instance();
        if (!store) {
            engine::GameObject* host = e.activeScene().CreateGameObject("SavingScript");
            store = host->AddComponent<SavingScript>();
            e.RunFrame(kFrame);  // the store keeps itself across loads from here on
        }
        // Set before the load, so the new scene's controller sees it when its Start runs.
        store->startMenuFromMap = c.startMenuFromMap;
        ASSERT_TRUE(SceneManager::LoadScene(1));
        e.RunFrame(kFrame);  // Start
        EXPECT_EQ(Screen()->activeSelf(), c.opens);
        // With the frame above, this ends one frame short of 0.8 s; the three frames below go past
        // it.
        e.RunFor(0.8f - 2 * kFrame);
        EXPECT_EQ(Screen()->activeSelf(), c.opens);  // the circle is still opening
        e.RunFor(3 * kFrame);
        EXPECT_FALSE(Screen()->activeSelf());  // 0.8 s after Open the circle switches itself off
    }
}

TEST_F(FlowFixture, CloseRightAfterOpenKeepsTheCircleUp) {
    engine::GameObject* circleObject = e.activeScene().CreateGameObject("Circle");
    auto* circle = circleObject->AddComponent<ZoomingCircleController>();
    e.RunFrame(kFrame);
    circle->Open();
    e.RunFrame(kFrame);
    // Open has already begun the countdown to switching the circle off. Close must cancel it, or
    // the object would vanish within the 2 s that follow.
    circle->Close();
    e.RunFor(2.0f);
    EXPECT_TRUE(circleObject->activeSelf());

    // The cancelled countdown leaves nothing behind: a new Open again takes its full 0.8 s.
    circle->Open();
    e.RunFor(0.8f - 2 * kFrame);
    EXPECT_TRUE(circleObject->activeSelf());
    e.RunFor(3 * kFrame);
    EXPECT_FALSE(circleObject->activeSelf());
}
