/*
 * Exercises scene loading through SceneManager's static calls: at once, at the end of a frame, on
 * a background thread, and with requests that are refused or fail. The fixture writes a build list
 * of four scenes, then each test creates its own Engine, loads build index 0 and runs frames by
 * hand. The static counters and hook of Fixture, together with Recorder's log, show when a scene's
 * components come alive, so a test can tell a real swap from a failed load that left the active
 * scene alone.
 */
#include "engine/core/SceneManager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "common/Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneFixtures.h"

using namespace engine;
using scene_test::Fixture;
using testing_support::Recorder;

namespace {

/// Waits for a background load in a routine, as the loading screen does.
class Loader final : public Behaviour {
public:
    // Null until Load has run its first line. It is kept in a member so that a test can poll the
    // operation while the routine is still suspended.
    std::shared_ptr<AsyncOperation> op;
    bool resumed = false;
    int resumedFrame = -1;
    std::string sceneAtResume;

    // The part before co_await runs inside StartCoroutine, which is why a test may look at op
    // straight afterwards. The tests pass only indexes from the build list, since LoadSceneAsync
    // returns null for others.
    Routine Load(int buildIndex) {
        op = SceneManager::LoadSceneAsync(buildIndex);
        co_await WaitFor(op);
        resumed = true;
        resumedFrame = Time::frameCount();
        sceneAtResume = SceneManager::GetActiveScene().name();
    }
};

class SceneManagerTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The position in this list is the build index: boot 0, level 1, gone 2, broken 3. No
        // gone.json is written, so index 2 passes the lookup and fails when the file is opened.
        content.Write("build.json",
                      R"({"scenes": ["scenes/boot.json", "scenes/level.json", "scenes/gone.json",
                                                   "scenes/broken.json"]})");
        content.Write("scenes/boot.json",
                      R"({"objects": [{"name": "BootThing", "components": [{"type": "Fixture"}]}]})");
        // The count of 11 lets a test see that fields are filled in before Awake, and the target
        // names the object itself, so resolving it needs nothing outside this scene.
        content.Write("scenes/level.json", R"({"objects": [{"name": "LevelThing",
            "components": [{"type": "Fixture", "fields": {"count": 11, "target": "LevelThing"}}]}]})");
        // Reads fine; fails only once its objects exist and the reference is resolved.
        content.Write("scenes/broken.json", R"({"objects": [{"name": "x",
            "components": [{"type": "Fixture", "fields": {"target": "nobody"}}]}]})");
    }

    /// Runs frames until `done` holds (the worker thread needs wall-clock time), at most ~5 s.
    template <class F>
    static void RunUntil(Engine& e, F&& done) {
        // The predicate is tested before each frame, so a condition that already holds runs none.
        // Reaching the limit is not reported here; callers must assert the condition afterwards.
        for (int i = 0; i < 5000 && !done(); ++i) {
            e.RunFrame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(SceneManagerTest, LoadSceneSwapsAtTheEndOfTheFrameWithItsBuildIndex) {
    std::vector<std::string> log;  // outlives the engine
    Engine e;
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 4);
    ASSERT_TRUE(SceneManager::LoadScene(0));  // outside a frame: at once
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "boot");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    // A Ref turns false once its object is destroyed, so it can still be tested after the swap,
    // when a raw pointer would dangle.
    Ref<GameObject> bootThing = Find("BootThing");
    ASSERT_TRUE(bootThing);

    auto* driver = e.activeScene().CreateGameObject("driver")->AddComponent<Recorder>(&log, "d");
    bool asked = false;
    driver->onUpdate = [&] {
        if (asked) return;
        asked = true;
        // Inside a frame, true means only that the request was accepted. The old scene must stay
        // usable for the rest of the update.
        EXPECT_TRUE(SceneManager::LoadScene("level"));
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "boot") << "the swap waits for the end of the frame";
        EXPECT_TRUE(bootThing);
    };
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "level");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(bootThing);
    GameObject* levelThing = Find("LevelThing");
    ASSERT_NE(levelThing, nullptr);
    EXPECT_EQ(levelThing->GetComponent<Fixture>()->countAtAwake, 11);
}

TEST_F(SceneManagerTest, RefusedAndFailedLoadsKeepTheActiveScene) {
    std::vector<std::string> log;  // outlives the engine
    LogCapture lines;
    Engine e;
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Ref<GameObject> bootThing = Find("BootThing");
    e.activeScene().CreateGameObject("watch")->AddComponent<Recorder>(&log, "w");
    // Taken after boot has loaded, so any later increase means that a component of a failed scene
    // was awakened.
    int awakes = Fixture::awakes;

    struct Request {
        std::function<bool()> run;  // true when the request was accepted
        const char* line;
    };
    // Five entries fail at the build list lookup; with four scenes, 4 is the first index past the
    // end. The last two pass the lookup and fail later, one on opening the file and one after its
    // objects were created, which is the case that could leave stray components behind.
    const Request requests[] = {
        {[] { return SceneManager::LoadScene(4); },
         "LoadScene: build index 4 is not in the build list (4 scenes)"},
        {[] { return SceneManager::LoadScene(-1); },
         "LoadScene: build index -1 is not in the build list (4 scenes)"},
        {[] { return SceneManager::LoadScene("nope"); }, "LoadScene: no scene 'nope' in the build list"},
        {[] { return SceneManager::LoadSceneAsync(7) != nullptr; },
         "LoadSceneAsync: build index 7 is not in the build list (4 scenes)"},
        {[] { return SceneManager::LoadSceneAsync("nope") != nullptr; },
         "LoadSceneAsync: no scene 'nope' in the build list"},
        {[] { return SceneManager::LoadScene(2); }, "{root}/scenes/gone.json: cannot open file"},
        {[] { return SceneManager::LoadScene("broken"); },
         "{root}/scenes/broken.json: /objects/0/components/0/fields/target: unresolved reference 'nobody'"},
    };
    int failures = SceneManager::failedLoads();
    for (const Request& r : requests) {
        SCOPED_TRACE(r.line);
        EXPECT_FALSE(r.run());
        // The messages all differ, so a count of one over the whole capture means this request
        // logged its line exactly once.
        EXPECT_EQ(lines.Count(Expand(r.line)), 1);
        EXPECT_EQ(SceneManager::lastError(), Expand(r.line));
        EXPECT_EQ(SceneManager::failedLoads(), ++failures);
        // A frame is run after each failure because a swap left pending would take effect only at
        // its end.
        e.RunFrame(1.0f / 60);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "boot");
        EXPECT_TRUE(bootThing);
        EXPECT_EQ(Fixture::alive, 1) << "the failed scene's components are gone, the active one's kept";
        EXPECT_EQ(Fixture::awakes, awakes);
    }
    // Comparing scene names would miss a boot scene that was switched off and on again; the
    // recorder in it would have logged OnDisable. The engine is still alive here, so nothing from
    // its shutdown is in the log yet.
    for (const std::string& l : log) EXPECT_EQ(l.find("OnDisable"), std::string::npos) << l;
}

TEST_F(SceneManagerTest, BackgroundLoadBuildsOnTheMainThreadAndResumesTheWaitingRoutine) {
    int awakeFrame = -1;
    bool doneAtAwake = false;
    std::string activeAtAwake;
    std::thread::id awakeThread;
    Engine e;
    ASSERT_TRUE(SceneManager::LoadScene(0));
    GameObject* keeper = e.activeScene().CreateGameObject("Keeper");
    // The routine must survive the swap to be resumed, so its object may not be destroyed along
    // with the boot scene.
    DontDestroyOnLoad(*keeper);
    auto* loader = keeper->AddComponent<Loader>();
    Fixture::onAwake = [&](Fixture& f) {
        if (f.name() != "LevelThing") return;
        awakeFrame = Time::frameCount();
        doneAtAwake = loader->op && loader->op->isDone();
        activeAtAwake = SceneManager::GetActiveScene().name();
        awakeThread = f.awakeThread;
    };

    loader->StartCoroutine("Load", loader->Load(1));
    ASSERT_NE(loader->op, nullptr);
    int doneFrame = -1;
    RunUntil(e, [&] {
        // Runs between frames and latches the first frame after which the operation was done. If
        // the level awakes in frame N, doneFrame must be N and the routine must resume in N + 1.
        if (doneFrame < 0 && loader->op->isDone()) doneFrame = e.frameCount();
        return loader->resumed;
    });
    ASSERT_TRUE(loader->resumed);
    EXPECT_FALSE(loader->op->failed());
    EXPECT_EQ(awakeThread, std::this_thread::get_id());
    EXPECT_EQ(activeAtAwake, "level");
    EXPECT_TRUE(doneAtAwake) << "isDone turns true in the frame at whose end the scene becomes active";
    EXPECT_EQ(doneFrame, awakeFrame);
    EXPECT_EQ(loader->resumedFrame, awakeFrame + 1)
        << "the waiting routine resumes in the new scene's first frame";
    EXPECT_EQ(loader->sceneAtResume, "level");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    GameObject* levelThing = Find("LevelThing");
    ASSERT_NE(levelThing, nullptr);
    EXPECT_EQ(levelThing->GetComponent<Fixture>()->target.get(), levelThing);
    // The hook is static and captures locals of this test by reference, so it must be cleared
    // before they go out of scope.
    Fixture::onAwake = nullptr;
}

TEST_F(SceneManagerTest, DeterministicLoadsFinishInTheFrameTheyWereAskedFor) {
    std::vector<std::string> log;  // outlives the engine
    Engine e;
    SceneManager::SetDeterministicLoads(true);
    ASSERT_TRUE(SceneManager::LoadScene(0));
    auto* driver = e.activeScene().CreateGameObject("driver")->AddComponent<Recorder>(&log, "d");
    std::shared_ptr<AsyncOperation> op;
    int askedFrame = -1;
    driver->onUpdate = [&] {
        if (Time::frameCount() != 3) return;
        op = SceneManager::LoadSceneAsync(1);
        askedFrame = Time::frameCount();
    };
    // The request is made in the third update and the loop stops after that same frame, so a load
    // that finished even one frame late would fail the checks below.
    for (int i = 0; i < 3; ++i) e.RunFrame(1.0f / 60);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "level");
    EXPECT_EQ(Find("LevelThing")->GetComponent<Fixture>()->awakeFrame, askedFrame);
}

TEST_F(SceneManagerTest, FailedBackgroundLoadEndsTheOperationAndKeepsTheScene) {
    LogCapture lines;
    Engine e;
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Ref<GameObject> bootThing = Find("BootThing");
    struct Case {
        int index;
        const char* error;
    };
    // The two cases fail at different stages: index 2 while reading the file, index 3 once its
    // objects exist and the reference is resolved.
    const Case cases[] = {
        {2, "{root}/scenes/gone.json: cannot open file"},  // fails on the worker
        {3,
         "{root}/scenes/broken.json: /objects/0/components/0/fields/target: unresolved reference 'nobody'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // This loader lives in the active scene without protection, so it can resume only if the
        // failed load really left that scene in place.
        auto* loader = e.activeScene().CreateGameObject("loader")->AddComponent<Loader>();
        loader->StartCoroutine("Load", loader->Load(c.index));
        RunUntil(e, [&] { return loader->resumed; });
        ASSERT_TRUE(loader->resumed) << "a waiting routine resumes after a failed load too";
        EXPECT_TRUE(loader->op->failed());
        EXPECT_EQ(loader->op->error(), Expand(c.error));
        EXPECT_EQ(lines.Count(Expand(c.error)), 1);
        EXPECT_EQ(loader->sceneAtResume, "boot");
        EXPECT_TRUE(bootThing);
        EXPECT_EQ(Fixture::alive, 1);
    }
}

}  // namespace
