#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/EngineModules.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace scene_test {

enum class Mood { Calm, Angry };

/// An asset kind of the tests' own, loaded from content/clips/<name>.clip: proves that resource
/// fields work for any kind with a registered loader.
struct TestClip {
    static constexpr const char* kAssetKind = "test clip";
    std::string name;
};

class Marker final : public engine::Behaviour {
public:
    int id = 0;
    static void Reflect(engine::TypeBuilder<Marker>& t) {
        t.field("id", &Marker::id)
            .method("SetId", engine::CallArgument::Kind::Int,
                    [](Marker& m, const engine::CallArgument& a) { m.id = a.intValue; });
    }
};

/// One designer field of every kind, a few operations, and a record of what it saw when it woke.
class Fixture final : public engine::Behaviour {
public:
    Fixture() { ++alive; }
    ~Fixture() override { --alive; }

    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    engine::Vec2 offset;
    engine::Vec3 point;
    engine::Color tint;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<engine::Ref<engine::GameObject>> waypoints;
    Mood mood = Mood::Calm;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Marker> marker;
    const engine::Prefab* spawn = nullptr;
    const engine::Sprite* icon = nullptr;
    const TestClip* clip = nullptr;
    engine::CallList onHit;

    // Operations for call lists.
    void Hit() { ++hits; }
    void SetCount(int v) { count = v; }
    void SetSpeed(float v) { speed = v; }
    void SetLabel(const std::string& v) { label = v; }
    void SetFlag(bool v) { flag = v; }
    void SetTarget(engine::GameObject* g) { target = g; }

    int hits = 0;
    // Seen in Awake: the fields are already loaded and references resolved by then.
    int countAtAwake = -1;
    bool targetAtAwake = false;
    std::thread::id awakeThread;
    int awakeFrame = -1;

    /// Called from every Fixture's Awake (tests set it; reset it before the test ends).
    static inline std::function<void(Fixture&)> onAwake;
    static inline int alive = 0;
    static inline int awakes = 0;

    static void Reflect(engine::TypeBuilder<Fixture>& t) {
        t.field("flag", &Fixture::flag)
            .field("count", &Fixture::count)
            .field("speed", &Fixture::speed)
            .field("label", &Fixture::label)
            .field("offset", &Fixture::offset)
            .field("point", &Fixture::point)
            .field("tint", &Fixture::tint)
            .field("numbers", &Fixture::numbers)
            .field("switches", &Fixture::switches)
            .field("waypoints", &Fixture::waypoints)
            .field("mood", &Fixture::mood)
            .field("target", &Fixture::target)
            .field("marker", &Fixture::marker)
            .field("spawn", &Fixture::spawn)
            .field("icon", &Fixture::icon)
            .field("clip", &Fixture::clip)
            .field("onHit", &Fixture::onHit)
            .method("Hit", &Fixture::Hit)
            .method("SetCount", &Fixture::SetCount)
            .method("SetSpeed", &Fixture::SetSpeed)
            .method("SetLabel", &Fixture::SetLabel)
            .method("SetFlag", &Fixture::SetFlag)
            .method("SetTarget", &Fixture::SetTarget);
    }

private:
    void Awake() override {
        ++awakes;
        countAtAwake = count;
        targetAtAwake = static_cast<bool>(target);
        awakeThread = std::this_thread::get_id();
        awakeFrame = engine::Engine::Current().frameCount();
        if (onAwake) onAwake(*this);
    }
};

inline void RegisterTestTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(r);
    r.RegisterModule("scene test types", [](engine::TypeRegistry& t) {
        engine::RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
        t.Add<Fixture>("Fixture");
        t.Add<Marker>("Marker");
    });
    engine::Resources::RegisterLoader<TestClip>([](const std::string& name, std::string& error) {
        std::unique_ptr<TestClip> clip;
        if (!std::filesystem::exists(engine::Resources::ContentPath("clips/" + name + ".clip"))) {
            error = "no clips/" + name + ".clip";
            return clip;
        }
        clip = std::make_unique<TestClip>();
        clip->name = name;
        return clip;
    });
}

/// A content folder of its own for one test: files written into it, the engine's content root
/// pointed at it, every loaded asset forgotten afterwards.
class TempContent {
public:
    TempContent() : previous_(engine::Resources::ContentRoot()) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("quickhop-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Resources::SetContentRoot(root_.string());
        engine::Resources::Clear();
    }
    ~TempContent() {
        engine::Resources::Clear();
        engine::Resources::SetContentRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    /// Writes `text` to `relative` below the root; returns the full path.
    std::string Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
    std::string root() const { return root_.string(); }

private:
    std::string previous_;
    std::filesystem::path root_;
};

/// Registers the test types and gives each test its own content folder.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Fixture::onAwake = nullptr;
        Fixture::awakes = 0;
    }
    void TearDown() override { Fixture::onAwake = nullptr; }

    /// Replaces "{root}" in `text` with the content folder.
    std::string Expand(std::string text) const {
        for (size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, content.root());
        return text;
    }

    TempContent content;
};

}  // namespace scene_test
