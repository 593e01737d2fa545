/*
 * Feeds animator controller JSON to the loader and pins both outcomes. Broken content must give no
 * controller and an error that starts with the file name and, past the first syntax and type
 * checks, the path of the faulty value. Good content must give the expected states, parameters and
 * transitions. The rejection test puts one fault at a time into a small document and compares the
 * start of the message. The last test loads through Resources instead of calling Parse, then runs
 * the loaded controllers in an Engine to see them move, fade and turn objects.
 */
#include "engine/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/SpriteRenderer.h"

using namespace engine;

namespace {

// Parse reports a failure in two ways, a result that tests false and a text in error. EXPECT_FALSE
// does not end the test, so a document that loads by mistake is reported together with its JSON,
// and the caller still gets a string to compare.
std::string LoadError(const std::string& json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "bad", "bad.json", error);
    EXPECT_FALSE(c) << "loaded: " << json;
    return error;
}

// One valid controller to break in one place per case.
std::string With(const std::string& params, const std::string& states, const std::string& transitions,
                 const std::string& extra = "") {
    // The brackets are added here, so callers pass bare list items, and an empty string becomes an
    // empty list. The extra text lands after the last list and has to bring its own leading comma,
    // as in the case that adds an entry key.
    return "{\"parameters\": [" + params + "], \"states\": [" + states + "], \"transitions\": [" +
           transitions + "]" + extra + "}";
}
// The order matters: go, n, f and t get the indices 0 to 3, and a test below looks up f as 2. With
// one parameter of each type, a case can pair a type with a mode or value that does not fit it.
const std::string kParams = R"({"name": "go", "type": "bool"}, {"name": "n", "type": "int"},
                               {"name": "f", "type": "float"}, {"name": "t", "type": "trigger"})";
// States without clips load as they are, so a fault put into a transition stays the only fault in
// its document. A is index 0 and B is index 1.
const std::string kStates = R"({"name": "A"}, {"name": "B"})";

TEST(AnimatorControllerLoad, RejectsBadContentNamingFileAndProblem) {
    animtest::RegisterForTests();
    struct Case {
        std::string json;
        // Only the expected beginning of the error; what the loader writes after it is not pinned.
        std::string message;
    };
    // Paths count list items from 0 and write a slash inside a key as ~1, as JSON Pointer does, so
    // the clip fade/out shows up as fade~1out. The cut-off first document is 12 characters long,
    // which puts its error at column 13. The two range cases use 3000000000, above the 32-bit int
    // limit of 2147483647, and 1e300, above the float limit of about 3.4e38.
    const std::vector<Case> cases = {
        {"{\"states\": [", "bad.json: line 1, column 13: bad JSON: syntax error while parsing value"},
        {"[]", "bad.json: wrong type: expected an object, got array"},
        {"{\"states\": [], \"states\": [{\"name\": \"A\"}]}", "bad.json: /states: key given twice"},
        {With("", "", ""), "bad.json: /states: expected a non-empty list of states"},
        {With("", kStates, "", R"(, "clips": {"fade/out": {"lenth": 1}})"),
         "bad.json: /clips/fade~1out/lenth: unknown key"},
        {With(R"({"name": "n", "type": "int", "default": 3000000000})", kStates, ""),
         "bad.json: /parameters/0/default: number out of range for an int"},
        {With(R"({"name": "f", "type": "float", "default": 1e300})", kStates, ""),
         "bad.json: /parameters/0/default: number out of range for a float"},
        {With(kParams, kStates, R"({"from": "A", "to": "Jmp"})"),
         "bad.json: /transitions/0/to: unknown state 'Jmp'"},
        {With(kParams, kStates, R"({"from": "Z", "to": "B"})"),
         "bad.json: /transitions/0/from: unknown state 'Z'"},
        {With(kParams, kStates,
              R"({"from": "A", "to": "B", "conditions": [{"parameter": "speed", "mode": "true"}]})"),
         "bad.json: /transitions/0/conditions/0/parameter: unknown parameter 'speed'"},
        {With(kParams, kStates,
              R"({"from": "A", "to": "B", "conditions": [{"parameter": "go", "mode": "greater"}]})"),
         "bad.json: /transitions/0/conditions/0/mode: 'greater' does not apply to bool parameter 'go' (use "
         "\"true\" "
         "or \"false\")"},
        {With(kParams, kStates,
              R"({"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "equals"}]})"),
         "bad.json: /transitions/0/conditions/0/mode: 'equals' does not apply to float parameter 'f' (use "
         "\"greater\" or \"less\")"},
        {With(kParams, kStates,
              R"({"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "less"}]})"),
         "bad.json: /transitions/0/conditions/0/value: missing"},
        {With(
             kParams, kStates,
             R"({"from": "A", "to": "B", "conditions": [{"parameter": "n", "mode": "equals", "value": 1.5}]})"),
         "bad.json: /transitions/0/conditions/0/value: expected an integer"},
        {With(kParams, kStates,
              R"({"from": "A", "to": "B", "conditions": [{"parameter": "t", "value": 1}]})"),
         "bad.json: /transitions/0/conditions/0/value: a trigger condition takes no value"},
        {With(R"({"name": "go", "type": "bool", "default": 1})", kStates, ""),
         "bad.json: /parameters/0/default: expected true or false"},
        {With(R"({"name": "v", "type": "vector"})", kStates, ""),
         "bad.json: /parameters/0/type: unknown parameter type 'vector' (float, int, bool or trigger)"},
        {With(R"({"name": "t", "type": "trigger", "default": true})", kStates, ""),
         "bad.json: /parameters/0/default: a trigger has no default (it starts unset)"},
        {With(R"({"name": "a", "type": "int"}, {"name": "a", "type": "float"})", kStates, ""),
         "bad.json: /parameters/1/name: parameter 'a' is declared twice"},
        {With("", R"({"name": "A"}, {"name": "A"})", ""),
         "bad.json: /states/1/name: state 'A' is declared twice"},
        {With("", R"({"name": "A", "clp": "x"})", ""), "bad.json: /states/0/clp: unknown key"},
        {With("", R"({"name": "A", "clip": "nowhere"})", ""),
         "bad.json: /states/0/clip: unknown clip 'nowhere'"},
        {With("", kStates, "", R"(, "entry": "C")"), "bad.json: /entry: unknown state 'C'"},
        {With(kParams, kStates, R"({"from": "Any State", "to": "B"})"),
         "bad.json: /transitions/0: a transition from \"Any State\" needs conditions or an exit time"},
        {With(kParams, kStates, R"({"from": "A", "to": "B", "exitTime": 0.5})"),
         "bad.json: /transitions/0/exitTime: given without \"hasExitTime\": true"},
        {With(kParams, kStates, R"({"from": "A", "to": "B", "canTransitionToSelf": true})"),
         "bad.json: /transitions/0/canTransitionToSelf: only transitions from \"Any State\" take it"},
        {With(
             "",
             R"({"name": "A", "clip": {"length": 1, "curves": [{"property": "Transform.wobble", "keys": []}]}})",
             ""),
         "bad.json: /states/0/clip/curves/0/property: unknown property 'Transform.wobble'"},
        {With("", R"({"name": "A", "clip": {"length": 1, "curves": [{"property": "SpriteRenderer.color.a",
              "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}]}})",
              ""),
         "bad.json: /states/0/clip/curves/0/keys/1/time: keys must be in time order"},
        {With("", R"({"name": "A", "clip": {"length": 0.5, "curves": [{"property": "SpriteRenderer.color.a",
              "keys": [{"time": 0.8, "value": 1}]}]}})",
              ""),
         "bad.json: /states/0/clip: a key or event lies after the clip's length (0.500000 s)"},
        {With("", R"({"name": "A", "clip": {"sprites": [{"keys": [{"time": 0, "sprite": "frame_a"}]}]}})",
              ""),
         "bad.json: /states/0/clip/length: a clip needs a length greater than 0 (give \"length\" for a "
         "single-key "
         "clip)"},
        {With(
             "",
             R"({"name": "A", "clip": {"length": 1, "sprites": [{"keys": [{"time": 0, "sprite": "no_such_art"}]}]}})",
             ""),
         "bad.json: /states/0/clip/sprites/0/keys/0/sprite: unknown sprite 'no_such_art'"},
        {With("", R"({"name": "A", "clip": {"length": 1, "sprites": [{"property": "SpriteRenderer.color.r",
              "keys": [{"time": 0, "sprite": "frame_a"}]}]}})",
              ""),
         "bad.json: /states/0/clip/sprites/0/property: 'SpriteRenderer.color.r' takes numbers; put it under "
         "\"curves\""},
        {With(
             "",
             R"({"name": "A", "clip": {"length": 1, "events": [{"time": 0.5, "function": "Go", "int": 1, "float": 2}]}})",
             ""),
         "bad.json: /states/0/clip/events/0: an event takes at most one argument (int, float, string or "
         "bool)"},
    };
    // Several cases name frame_a and must fail for another reason, such as the missing clip
    // length. Without this sprite they would risk being rejected as unknown sprites instead. The
    // name no_such_art is left unregistered on purpose for the case that needs it.
    auto s = std::make_unique<Sprite>();
    s->name = "frame_a";
    Resources::Add<Sprite>("frame_a", std::move(s));
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        // Comparing a prefix leaves room for details after it, such as the JSON parser's own
        // wording. An error shorter than the message is compared whole and so fails, since substr
        // clamps its length.
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.json;
    }
}

TEST(AnimatorControllerLoad, ReadsParametersStatesAndTransitions) {
    animtest::RegisterForTests();
    std::string error;
    // The document starts with a line comment, which plain JSON does not allow, so loading it at
    // all shows that comments are skipped.
    auto c = AnimatorController::Parse(
        "// Comments are allowed, as in every content file.\n" +
            With(kParams, R"({"name": "A", "speed": 2}, {"name": "B", "loop": true})",
                 R"({"from": "Any State", "to": "A", "conditions": [{"parameter": "t"}]},
                                               {"from": "A", "to": "B", "hasExitTime": true, "exitTime": 0.5,
                                                "duration": 0.25,
                                                "conditions": [{"parameter": "n", "mode": "notEquals", "value": 2}]})",
                 R"(, "entry": "B")"),
        "c", "c.json", error);
    ASSERT_TRUE(c) << error;
    // The entry key names B, the second state, so the result is index 1 and not the first state in
    // the list.
    EXPECT_EQ(c->entryState(), 1);
    EXPECT_EQ(c->parameters().size(), 4u);
    EXPECT_EQ(c->FindParameter("f"), 2);
    EXPECT_EQ(c->states()[0].speed, 2);
    EXPECT_TRUE(c->states()[1].loop);
    EXPECT_EQ(c->states()[1].length(), 1.0f);  // an empty state lasts a second
    // The transition from Any State is kept in a list of its own. State A therefore reports one
    // outgoing transition, not two, although the Any State transition also leads to A.
    ASSERT_EQ(c->anyStateTransitions().size(), 1u);
    ASSERT_EQ(c->TransitionsFrom(0).size(), 1u);
    // TransitionsFrom gives indices into transitions(), not the transitions themselves, so a
    // second lookup is needed. The ASSERT on its size above protects the [0].
    const auto& t = c->transitions()[static_cast<size_t>(c->TransitionsFrom(0)[0])];
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_EQ(t.exitTime, 0.5f);
    EXPECT_EQ(t.duration, 0.25f);
    ASSERT_EQ(t.conditions.size(), 1u);
    EXPECT_EQ(t.conditions[0].mode, AnimatorController::ConditionMode::NotEquals);
    EXPECT_EQ(t.conditions[0].intThreshold, 2);
}

// The ASSERTs stop the test when a content file fails to load, since the pointers are dereferenced
// further down. The error text is printed with them and names the problem.
TEST(AnimatorControllerLoad, ContentExamplesLoadThroughResourcesAndShareClipFiles) {
    animtest::RegisterForTests();
    std::string error;
    const auto* pickup = Resources::Get<AnimatorController>("examples/pickup", &error);
    ASSERT_TRUE(pickup) << error;
    const auto* lever = Resources::Get<AnimatorController>("examples/lever", &error);
    ASSERT_TRUE(lever) << error;
    EXPECT_EQ(Resources::Get<AnimatorController>("examples/pickup"), pickup);  // loaded once
    const auto* fade = Resources::Get<AnimationClip>("examples/fade_out", &error);
    ASSERT_TRUE(fade) << error;
    // Comparing pointers shows that the Picked state refers to the very clip that Resources hands
    // out under its own name, not to a copy read for this controller.
    EXPECT_EQ(pickup->states()[static_cast<size_t>(pickup->FindState("Picked"))].clip, fade);
    // A name without a file gives a null result, and the error has to contain the path that was
    // tried, so that a content author can find the typo.
    EXPECT_FALSE(Resources::Get<AnimatorController>("examples/none", &error));
    EXPECT_NE(error.find("anim/examples/none.json"), std::string::npos) << error;

    // Run them: the pickup fades out when picked, the lever turns its handle.
    Engine e;
    GameObject* carrot = e.activeScene().CreateGameObject("carrot");
    auto* sr = carrot->AddComponent<SpriteRenderer>();
    auto* a = carrot->AddComponent<Animator>();
    a->runtimeAnimatorController = pickup;
    e.RunFor(0.25f, 0.05f);
    EXPECT_NEAR(carrot->transform().localPosition().y, 1, 1e-3);
    // The trigger is set between frames and answered at the start of the next one, so all five
    // frames of 0.05 s count towards the fade. Alpha 0.5 after 0.25 s means the whole fade takes
    // 0.5 s.
    a->SetTrigger("Pick");
    e.RunFor(0.25f, 0.05f);
    EXPECT_EQ(a->currentStateName(), "Picked");
    EXPECT_NEAR(sr->color.a, 0.5f, 1e-3);  // halfway: the transition came at the start of the first frame
    // Another 0.5 s runs well past the end of the fade. Alpha is compared with exactly 0 because
    // the last value holds once the clip is over.
    e.RunFor(0.5f, 0.05f);
    EXPECT_EQ(sr->color.a, 0);
    EXPECT_NEAR(carrot->transform().localScale().x, 1.5f, 1e-5);

    GameObject* leverObj = e.activeScene().CreateGameObject("lever");
    // The child exists before the first frame runs, because an animator looks up the objects its
    // clip names when it first plays the state.
    GameObject* handle = e.activeScene().CreateGameObject("Handle", &leverObj->transform());
    auto* la = leverObj->AddComponent<Animator>();
    la->runtimeAnimatorController = lever;
    e.RunFrame(0.05f);
    EXPECT_EQ(handle->transform().localRotation(), 30);
    la->SetBool("State", true);
    e.RunFor(0.5f, 0.05f);
    EXPECT_EQ(la->currentStateName(), "On");
    EXPECT_EQ(handle->transform().localRotation(), -30);
}

}  // namespace
