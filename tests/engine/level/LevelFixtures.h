/*
 * Gives the level tests a small game to work with: components that level files can set up, the
 * reader's rules, and a folder of prefabs and pictures. A test derives from LevelTest, whose SetUp
 * registers the types and rules and then writes the files; the test adds or replaces files through
 * content before it loads anything. The parts are tied together by text, so type names, field
 * names and tags must agree between the registration, the rules and the JSON.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/SceneFixtures.h"

namespace level_test {

/// Stand-ins for the game's level objects, with the fields level files set on them.
class TestLever final : public engine::Behaviour {
public:
    bool leverState = false;
    engine::Ref<engine::GameObject> objectToControl;
    // The strings given here are the keys under "fields" in the content files. A prefab that sets
    // objectToControl does so by an object's name, which is resolved to the reference.
    static void Reflect(engine::TypeBuilder<TestLever>& t) {
        t.field("leverState", &TestLever::leverState).field("objectToControl", &TestLever::objectToControl);
    }
};

class TestPlatform final : public engine::Behaviour {
public:
    float distance = 0;
    // Counts calls of Move. It is not reflected, unlike Move itself, which can be called by name.
    int moves = 0;
    void Move() { ++moves; }
    static void Reflect(engine::TypeBuilder<TestPlatform>& t) {
        t.field("distance", &TestPlatform::distance).method("Move", &TestPlatform::Move);
    }
};

class TestTrigger final : public engine::Behaviour {
public:
    engine::CallList methods;
    static void Reflect(engine::TypeBuilder<TestTrigger>& t) { t.field("methods", &TestTrigger::methods); }
};

class TestCheckpoint final : public engine::Behaviour {
public:
    // The rules name this field as a string in checkpointField, so a rename has to be made there
    // and in Reflect together.
    int checkPointNumber = 0;
    int spawnSide = 1;
    static void Reflect(engine::TypeBuilder<TestCheckpoint>& t) {
        t.field("checkPointNumber", &TestCheckpoint::checkPointNumber)
            .field("spawnSide", &TestCheckpoint::spawnSide);
    }
};

class TestPortal final : public engine::Behaviour {
public:
    // Named by levelNumberField in the rules, which is how a level's number gets to its portal.
    int sceneNumber = 0;
    static void Reflect(engine::TypeBuilder<TestPortal>& t) {
        t.field("sceneNumber", &TestPortal::sceneNumber);
    }
};

// SetUp calls this for every test, always on the same global registry, so registering again has to
// be harmless. The rules are set anew each time as well.
inline void RegisterLevelTestTypes() {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(r);
    // The names must match the "type" values in the prefabs below. NoSuchThing is left out on
    // purpose, as Broken.json depends on it being unknown.
    r.RegisterModule("level test types", [](engine::TypeRegistry& t) {
        t.Add<TestCheckpoint>("TestCheckpoint");
        t.Add<TestLever>("TestLever");
        t.Add<TestPlatform>("TestPlatform");
        t.Add<TestPortal>("TestPortal");
        t.Add<TestTrigger>("TestTrigger");
    });
    // The reader knows no game: these tests hand it rules like a game's (three numbered
    // checkpoints, one rabbit, a portal, a level number that reaches the portal).
    engine::LevelReaderRules rules;
    rules.maxLevelNumber = 54;
    // Two scenes come before the first level, so build index 2 is level 1 and index 3 is level 2.
    rules.firstLevelBuildIndex = 2;
    rules.maxCheckpoints = 3;
    rules.checkpointTag = "Checkpoint_{n}";
    rules.checkpointField = "checkPointNumber";
    rules.levelNumberField = "sceneNumber";
    // The first text is the tag to look for, the second the word used in messages, as in "no
    // rabbit: a level needs one object tagged "MPlayer"".
    rules.requiredTags = {{"MPlayer", "rabbit", true}, {"Portal", "portal", false}};
    engine::LevelLoader::SetRules(rules);
}

/// Writes the prefabs and sprites the test levels use into a content folder.
inline void WriteLevelPrefabs(const scene_test::TempContent& content) {
    content.Write("prefabs/Rabbit.json", R"({"name": "Rabbit", "tag": "MPlayer",
        "components": [{"type": "Rigidbody2D", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider2D", "fields": {"size": [12, 16]}}]})");
    // The Portal tag sits on the child Gate while TestPortal is on the root, so a search for the
    // required tag has to reach into a prefab's children.
    content.Write("prefabs/Portal.json", R"({"name": "Portal",
        "components": [{"type": "TestPortal"}],
        "children": [{"name": "Gate", "tag": "Portal",
                      "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true}}]}]})");
    content.Write("prefabs/Carrot.json", R"({"name": "Carrot", "tag": "Carrot",
        "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [10, 10]}}]})");
    content.Write(
        "prefabs/Lever.json",
        R"({"name": "Lever", "components": [{"type": "TestLever"}], "children": [{"name": "Handle"}]})");
    content.Write("prefabs/Platform.json", R"({"name": "Platform", "tag": "Floor",
        "components": [{"type": "TestPlatform"}, {"type": "BoxCollider2D", "fields": {"size": [54, 18]}}]})");
    content.Write("prefabs/Trigger.json", R"({"name": "Trigger", "components": [{"type": "TestTrigger"}]})");
    content.Write("prefabs/Checkpoint.json",
                  R"({"name": "Checkpoint", "components": [{"type": "TestCheckpoint"}]})");
    // Fails on its unknown component type. Tests that check the whole content folder overwrite it
    // first, or it would add a problem to their lists.
    content.Write("prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "NoSuchThing"}]})");
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="18"/>)";
    content.Write("art/grass_top.svg", svg);
    content.Write("art/dirt.svg", svg);
}

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLevelTestTypes();
        WriteLevelPrefabs(content);
    }
    // googletest makes a new fixture object for each test, so the folder exists before SetUp
    // writes to it and no test sees another's files.
    scene_test::TempContent content;
};

}  // namespace level_test
