// Every engine component can be configured from a scene file, with the field names designers use.
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/SceneFixtures.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
class EngineComponents : public scene_test::SceneTest {};
}  // namespace

// Loads one scene holding many component types and then reads back selected fields, so a renamed
// field or a changed value format fails here.
TEST_F(EngineComponents, EveryEngineComponentLoadsFromASceneFile) {
    std::string file = content.Write("scenes/all.json", R"({"objects": [
      {"name": "Rabbit", "components": [
        {"type": "Rigidbody2D", "fields": {"gravityScale": 80, "isKinematic": true, "mass": 2}},
        {"type": "BoxCollider2D", "fields": {"size": [12, 16], "offset": [0, 1], "isTrigger": false, "friction": 0}},
        {"type": "CircleCollider2D", "fields": {"radius": 3, "offset": [0, -7]}},
        {"type": "ParticleSystem", "fields": {"maxParticles": 20, "startSpeed": [5, 9], "startSize": 2,
          "bursts": [{"time": 0, "count": 4}], "simulationSpace": "World", "randomSeed": 7}},
        {"type": "AudioSource", "fields": {"volume": 0.5, "loop": true}}]},
      {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 2}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.25, "interactable": false}}],
       "children": [
        {"name": "Pause", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [90, 90]}},
          {"type": "Image", "fields": {"color": "#ff8000"}},
          {"type": "Button", "fields": {"colors": {"pressedColor": [0.5, 0.5, 0.5]},
            "onClick": [{"target": "Rabbit", "call": "AudioSource.Play"}]}}]},
        {"name": "Label", "components": [
          {"type": "Text", "fields": {"text": "0", "fontSize": 40, "alignment": "MiddleRight"}}]}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]}
    ]})");
    Engine e;
    std::string error;
    // The result is empty on failure and error then holds the reason, which the assert below
    // prints.
    auto scene = SceneLoader::LoadScene(file, 5, error);
    ASSERT_TRUE(scene) << error;
    // The lookups follow with no frame run in between, so the queued scene must already be
    // searchable.
    e.QueueActiveScene(std::move(scene));
    GameObject* rabbit = Find("Rabbit");
    ASSERT_TRUE(rabbit);
    EXPECT_EQ(rabbit->GetComponent<Rigidbody2D>()->gravityScale, 80);
    EXPECT_TRUE(rabbit->GetComponent<Rigidbody2D>()->isKinematic);
    EXPECT_EQ(rabbit->GetComponent<BoxCollider2D>()->size, (Vec2{12, 16}));
    EXPECT_EQ(rabbit->GetComponent<CircleCollider2D>()->offset, (Vec2{0, -7}));
    auto* ps = rabbit->GetComponent<ParticleSystem>();
    // A two-number array sets the ends of the range: [5, 9] gives min 5 and max 9. The startSize
    // field above uses the single-number form.
    EXPECT_EQ(ps->startSpeed.min, 5);
    EXPECT_EQ(ps->startSpeed.max, 9);
    // Stops the test here if the list is empty, because the next line indexes it.
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 4);
    EXPECT_EQ(ps->simulationSpace, ParticleSystem::SimulationSpace::World);
    EXPECT_TRUE(rabbit->GetComponent<AudioSource>()->loop);
    // Children are found by a path of names joined with slashes, parent first.
    GameObject* pause = Find("Canvas/Pause");
    ASSERT_TRUE(pause);
    EXPECT_EQ(pause->GetComponent<RectTransform>()->sizeDelta, (Vec2{90, 90}));
    // Exact comparison is fine because 0.5, like the 0.25 checked below, has an exact binary form.
    EXPECT_EQ(pause->GetComponent<Button>()->colors.pressedColor.r, 0.5f);
    EXPECT_EQ(pause->GetComponent<Button>()->onClick.calls.size(), 1u);
    EXPECT_EQ(Find("Canvas/Label")->GetComponent<Text>()->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(Find("Canvas")->GetComponent<CanvasGroup>()->alpha, 0.25f);
}

TEST_F(EngineComponents, BadEngineFieldValuesNameTheField) {
    // Each case pairs a component and its faulty fields with text the error must contain. Most
    // expect a path to the bad spot, down to the list index: a burst without its count is reported
    // at /fields/bursts/0. The colour case matches the message wording instead.
    struct Case {
        const char* component;
        const char* fields;
        const char* expected;
    } cases[] = {
        {"ParticleSystem", R"({"bursts": [{"time": 0}]})", "/fields/bursts/0: wrong type: expected burst"},
        {"ParticleSystem", R"({"startSpeed": [1, 2, 3]})",
         "/fields/startSpeed: wrong type: expected number or [min, max]"},
        {"Button", R"({"colors": {"hover": [1, 1, 1]}})", "unknown colour block entry 'hover'"},
        {"Text", R"({"alignment": "Middle"})", "/fields/alignment:"},
        {"Rigidbody2D", R"({"gravity": 1})", "/fields/gravity:"},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output. One operand has to be a std::string, since two C
        // strings can't be joined with +.
        SCOPED_TRACE(c.component + std::string(" ") + c.fields);
        // Wraps the case in the smallest scene that holds it. The Text case becomes {"objects":
        // [{"name": "A", "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]}]},
        // so the field is the only thing wrong with the document.
        std::string file = content.Write(
            "scenes/bad.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                                   c.component + R"(", "fields": )" + c.fields + "}]}]}");
        Engine e;
        std::string error;
        // EXPECT rather than ASSERT, so one case that loads by mistake doesn't hide the results of
        // the later ones.
        EXPECT_FALSE(SceneLoader::LoadScene(file, 5, error));
        // A substring search, so the message may carry more text around the expected part.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}
