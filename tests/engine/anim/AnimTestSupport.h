#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationModule.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace animtest {

/// One call an animation event made: the operation, its argument as text, the game time.
struct Hit {
    std::string what;
    double time;
};

/// A component whose operations animation events call; it writes each call into a shared list.
class AnimProbe final : public engine::Behaviour {
public:
    std::vector<Hit>* hits = nullptr;
    engine::GameObject* toActivate = nullptr;

    void Ping() { Add("Ping"); }
    void Count(int n) { Add("Count " + std::to_string(n)); }
    void Say(const std::string& s) { Add("Say " + s); }
    void Wake() {
        Add("Wake");
        if (toActivate) toActivate->SetActive(true);
    }
    void Hide() {
        Add("Hide");
        gameObject().SetActive(false);
    }
    void Quiet() {}  // does nothing (and allocates nothing)

private:
    void Add(std::string what) {
        if (hits) hits->push_back({std::move(what), engine::Engine::Current().time()});
    }
};

/// Registers the animation module and the probe's operations once per test program.
inline void RegisterForTests() {
    auto& reg = engine::TypeRegistry::Global();
    engine::RegisterAnimationModule(reg);
    reg.RegisterModule("animation probe", [](engine::TypeRegistry& r) {
        r.Register<AnimProbe>("AnimProbe")
            .method("Ping", &AnimProbe::Ping)
            .method("Count", &AnimProbe::Count)
            .method("Say", &AnimProbe::Say)
            .method("Wake", &AnimProbe::Wake)
            .method("Hide", &AnimProbe::Hide)
            .method("Quiet", &AnimProbe::Quiet);
    });
}

/// Parses a controller from text; fails the test (and returns null) when it does not load.
inline std::unique_ptr<engine::AnimatorController> Controller(const std::string& json,
                                                              const std::string& name = "test") {
    std::string error;
    auto c = engine::AnimatorController::Parse(json, name, name + ".json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

}  // namespace animtest
