/*
 * Checks the path from scene text to a running scene. Reading turns the text into SceneData
 * without making any object, building turns that into a Scene and resolves assets and references,
 * and waking waits until an Engine activates the scene. The failure tests compare whole messages
 * and then look at Fixture's static counters to see that nothing was left alive or woken. The
 * success test takes one file through every stage and compares each field with what was written.
 * The last test registers an additional document format with the same reader.
 */
#include "engine/core/SceneLoader.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneFormat.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/scene/SceneFixtures.h"

using namespace engine;
using scene_test::Fixture;
using scene_test::Marker;
using scene_test::Mood;

namespace {

// A prefab with a self reference, a reference into its own child and a marker on the child.
constexpr const char* kCrate = R"({
  "name": "Crate",
  "tag": "Obstacle",
  "components": [
    { "type": "Fixture", "fields": { "count": 1, "label": "crate", "target": ".", "marker": "Lid" } }
  ],
  "children": [
    { "name": "Lid", "transform": { "position": [0, 4] },
      "components": [ { "type": "Marker", "fields": { "id": 5 } } ] }
  ]
})";

struct BadFile {
    // Shown by SCOPED_TRACE when a check fails, since all cases share one loop.
    const char* what;
    const char* scene;     // null: the file is not written at all
    const char* expected;  // "{file}" is the scene file, "{root}" the content folder
};

// Fixture on "a"; "b" is a bare object. Each case breaks one thing.
const BadFile kBadFiles[] = {
    {"bad JSON", "{\"objects\": [\n  {\"name\": \"a\",}\n]}",
     "{file}: line 2, column 16: bad JSON: syntax error while parsing object key - unexpected '}'; "
     "expected string literal"},
    {"missing file", nullptr, "{file}: cannot open file"},
    {"unknown component", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
     "{file}: /objects/0/components/0/type: unknown component 'Nope'"},
    {"unknown field",
     R"({"objects": [{"name": "a"}, {"name": "x", "components": [{"type": "Fixture", "fields": {"sped": 1}}]}]})",
     "{file}: /objects/1/components/0/fields/sped: unknown field 'sped' of Fixture"},
    {"wrong type", R"({"objects": [{"components": [{"type": "Fixture", "fields": {"speed": "fast"}}]}]})",
     "{file}: /objects/0/components/0/fields/speed: wrong type: expected float, got string"},
    {"wrong type in a list",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"numbers": [1, "2"]}}]}]})",
     "{file}: /objects/0/components/0/fields/numbers/1: wrong type: expected int, got string"},
    {"float beyond its range",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"speed": -1e39}}]}]})",
     "{file}: /objects/0/components/0/fields/speed: number -1e+39 out of range: expected -1000000 to "
     "1000000"},
    {"int beyond its range",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"numbers": [1, 3000000000]}}]}]})",
     "{file}: /objects/0/components/0/fields/numbers/1: number 3000000000 out of range: expected -2147483648 "
     "to "
     "2147483647"},
    {"fraction for an int",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"count": 2.5}}]}]})",
     "{file}: /objects/0/components/0/fields/count: wrong type: expected int, got number 2.5"},
    {"unknown enum value",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"mood": "Happy"}}]}]})",
     "{file}: /objects/0/components/0/fields/mood: unknown Mood 'Happy' (expected one of: Calm, Angry)"},
    {"bad colour", R"({"objects": [{"components": [{"type": "Fixture", "fields": {"tint": "#12345"}}]}]})",
     "{file}: /objects/0/components/0/fields/tint: bad colour '#12345' (expected \"#rrggbb\" or "
     "\"#rrggbbaa\")"},
    {"unresolved reference",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"target": "Nobody"}}]}]})",
     "{file}: /objects/0/components/0/fields/target: unresolved reference 'Nobody'"},
    {"component reference without the component",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture", "fields": {"marker": "a"}}]}]})",
     "{file}: /objects/0/components/0/fields/marker: unresolved reference 'a': it has no Marker"},
    {"unresolved reference in a list",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture", "fields": {"waypoints": ["a", "a/b"]}}]}]})",
     "{file}: /objects/0/components/0/fields/waypoints/1: unresolved reference 'a/b'"},
    {"unknown operation",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Fixture.Explode"}]}}]}]})",
     "{file}: /objects/0/components/0/fields/onHit/0/call: unknown operation 'Fixture.Explode'"},
    {"operation the target lacks",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Hit"}, {"target": "b", "call": "Fixture.Hit"}]}}]},
        {"name": "b"}]})",
     "{file}: /objects/0/components/0/fields/onHit/1/target: unknown operation 'Fixture.Hit' on 'b'"},
    {"wrong argument kind",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Fixture.SetCount", "arg": "three"}]}}]}]})",
     "{file}: /objects/0/components/0/fields/onHit/0/arg: operation 'Fixture.SetCount' takes int, got "
     "string"},
    {"missing argument",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Fixture.SetCount"}]}}]}]})",
     "{file}: /objects/0/components/0/fields/onHit/0: operation 'Fixture.SetCount' takes int, got no "
     "argument"},
    {"argument for an operation without one",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Fixture.Hit", "arg": 1}]}}]}]})",
     "{file}: /objects/0/components/0/fields/onHit/0/arg: operation 'Fixture.Hit' takes no argument, got "
     "number"},
    {"argType that disagrees",
     R"({"objects": [{"name": "a", "components": [{"type": "Fixture",
         "fields": {"onHit": [{"target": "a", "call": "Fixture.SetSpeed", "arg": 2, "argType": "int"}]}}]}]})",
     "{file}: /objects/0/components/0/fields/onHit/0/argType: operation 'Fixture.SetSpeed' takes float, got "
     "argType int"},
    {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})",
     "{file}: /objects/0/prefab: missing prefab 'Ghost': {root}/prefabs/Ghost.json: cannot open file"},
    {"broken prefab file", R"({"objects": [{"prefab": "Broken"}]})",
     "{file}: /objects/0/prefab: bad prefab 'Broken': {root}/prefabs/Broken.json: /components/0/fields/nope: "
     "unknown field 'nope' of Fixture"},
    {"unresolved reference inside a placed prefab", R"({"objects": [{"name": "x"}, {"prefab": "Dangling"}]})",
     "{root}/prefabs/Dangling.json: /components/0/fields/target: unresolved reference 'Missing' (in prefab "
     "'Dangling' placed at {file}: /objects/1)"},
    {"prefab inside itself", R"({"objects": [{"prefab": "Loop"}]})",
     "{root}/prefabs/Loop.json: /children/0/prefab: prefab 'Loop' contains itself (in prefab 'Loop' placed "
     "at "
     "{file}: /objects/0)"},
    {"override of a component the prefab lacks",
     R"({"objects": [{"prefab": "Crate", "overrides": {"Lid/Fixture": {"count": 3}}}]})",
     "{file}: /objects/0/overrides/Lid~1Fixture: prefab 'Crate' has no Fixture at 'Lid'"},
    {"override with a wrong type",
     R"({"objects": [{"prefab": "Crate", "overrides": {"Lid/Marker": {"id": true}}}]})",
     "{file}: /objects/0/overrides/Lid~1Marker/id: wrong type: expected int, got boolean"},
    {"bad prefab in a prefab field",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"spawn": "Dangling"}}]}]})",
     "{file}: /objects/0/components/0/fields/spawn: bad prefab 'Dangling': {root}/prefabs/Dangling.json: "
     "/components/0/fields/target: unresolved reference 'Missing'"},
    {"missing sprite",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"icon": "nosuch"}}]}]})",
     "{file}: /objects/0/components/0/fields/icon: missing sprite 'nosuch': cannot open "
     "{root}/art/nosuch.svg"},
    {"missing asset of a kind registered by a test",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"clip": "hum"}}]}]})",
     "{file}: /objects/0/components/0/fields/clip: missing test clip 'hum': no clips/hum.clip"},
    {"misspelt key", R"({"objects": [{"nmae": "a"}]})",
     "{file}: /objects/0/nmae: unknown key 'nmae' (expected name, tag, layer, active, transform, position, "
     "components, children, prefab)"},
    {"key given twice", R"({"objects": [{"name": "a", "components": [], "name": "b"}]})",
     "{file}: /objects/0/name: key given twice"},
    {"unknown layer", R"({"objects": [{"name": "a", "layer": "Lava"}]})",
     "{file}: /objects/0/layer: unknown layer 'Lava'"},
    {"Transform as a component", R"({"objects": [{"components": [{"type": "Transform"}]}]})",
     "{file}: /objects/0/components/0/type: unknown component 'Transform' (every object has one: use "
     "\"transform\")"},
    // Numbers the physics cannot hold: each would end in a Box2D assert or a NaN body.
    {"collider size past the world",
     R"({"objects": [{"components": [{"type": "BoxCollider2D", "fields": {"size": [3.4e38, 3.4e38]}}]}]})",
     "{file}: /objects/0/components/0/fields/size/0: number 3.4e+38 out of range: expected 0 to 1000000"},
    {"negative collider size",
     R"({"objects": [{"components": [{"type": "BoxCollider2D", "fields": {"size": [12, -16]}}]}]})",
     "{file}: /objects/0/components/0/fields/size/1: number -16 out of range: expected 0 to 1000000"},
    {"collider offset past the world",
     R"({"objects": [{"components": [{"type": "BoxCollider2D", "fields": {"offset": [3.4e38, 0]}}]}]})",
     "{file}: /objects/0/components/0/fields/offset/0: number 3.4e+38 out of range: expected -1000000 to "
     "1000000"},
    {"negative friction",
     R"({"objects": [{"components": [{"type": "BoxCollider2D", "fields": {"friction": -1}}]}]})",
     "{file}: /objects/0/components/0/fields/friction: number -1 out of range: expected 0 to 1000000"},
    {"negative radius",
     R"({"objects": [{"components": [{"type": "CircleCollider2D", "fields": {"radius": -2}}]}]})",
     "{file}: /objects/0/components/0/fields/radius: number -2 out of range: expected 0 to 1000000"},
    {"bounciness above 1",
     R"({"objects": [{"components": [{"type": "CircleCollider2D", "fields": {"bounciness": 1.5}}]}]})",
     "{file}: /objects/0/components/0/fields/bounciness: number 1.5 out of range: expected 0 to 1"},
    {"transform scale past the world", R"({"objects": [{"transform": {"scale": [1e20, 1e20]}}]})",
     "{file}: /objects/0/transform/scale/0: number 1e+20 out of range: expected -1000000 to 1000000"},
    {"rotation past a float", R"({"objects": [{"transform": {"rotation": 1e39}}]})",
     "{file}: /objects/0/transform/rotation: number 1e+39 out of range: expected -1000000 to 1000000"},
    {"position past the world in a prefab placement",
     R"({"objects": [{"prefab": "Crate", "position": [0, -2e6]}]})",
     "{file}: /objects/0/position/1: number -2000000 out of range: expected -1000000 to 1000000"},
    {"float past the world in a list",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"point": [1, 2, 1e7]}}]}]})",
     "{file}: /objects/0/components/0/fields/point/2: number 10000000 out of range: expected -1000000 to "
     "1000000"},
    {"speed past the world",
     R"({"objects": [{"components": [{"type": "Fixture", "fields": {"speed": -1e30}}]}]})",
     "{file}: /objects/0/components/0/fields/speed: number -1e+30 out of range: expected -1000000 to "
     "1000000"},
};

// Adds the prefabs and assets that the scenes below refer to. The failure cases also depend on
// what is absent: do not add a prefab "Ghost", a sprite "nosuch" or a clip "hum" here, or the
// cases that expect them to be missing stop failing.
class SceneFiles : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        content.Write("prefabs/Crate.json", kCrate);
        // The unknown field is already an error when the prefab file is loaded, so a scene that
        // places it reports a bad prefab at the placement.
        content.Write("prefabs/Broken.json",
                      R"({"components": [{"type": "Fixture", "fields": {"nope": 1}}]})");
        // The reference has no target inside the prefab. The message depends on the use: placing
        // the prefab names the prefab file first and the placement in brackets, while naming it in
        // a prefab field reports the field and calls the prefab bad.
        content.Write("prefabs/Dangling.json",
                      R"({"components": [{"type": "Fixture", "fields": {"target": "Missing"}}]})");
        // Its child places the same prefab again, which would go on forever if the loader did not
        // notice. The object is called "L", yet the message must say 'Loop', so prefabs are
        // identified by file name and not by the name of their root.
        content.Write("prefabs/Loop.json", R"({"name": "L", "children": [{"prefab": "Loop"}]})");
        // The width and height come back as the sprite's size, (12, 10), in the round trip test.
        content.Write("art/star.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="10"></svg>)");
        // May be empty, because the loader registered for clips looks only at whether the file
        // exists and takes the name from the reference.
        content.Write("clips/ding.clip", "");
    }
};

TEST_F(SceneFiles, MalformedFilesFailWithOneExactMessage) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same bad.json. A null scene uses a different name that is not
        // written by any case, so the file is truly missing.
        std::string file =
            c.scene ? content.Write("scenes/bad.json", c.scene) : content.Path("scenes/absent.json");
        std::string expected = c.expected;
        // Both placeholders are six characters long, which is where the 6 comes from. {file} is
        // replaced here and {root} by Expand below.
        for (size_t at; (at = expected.find("{file}")) != std::string::npos;) expected.replace(at, 6, file);
        std::string error;
        // The second argument is the build index the scene would carry. It plays no part in the
        // failures.
        std::unique_ptr<Scene> scene = SceneLoader::LoadScene(file, 4, error);
        EXPECT_EQ(scene, nullptr);
        // An exact comparison, so a second error added to the message or a change of wording fails
        // the case.
        EXPECT_EQ(error, Expand(expected));
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // `alive` goes up in Fixture's constructor and down in its destructor, so 0 means that
        // objects already built were destroyed again. SetUp resets `awakes` but not `alive`, so
        // one leak shows in the following cases as well.
        EXPECT_EQ(Fixture::alive, 0) << "a failed load left components behind";
        EXPECT_EQ(Fixture::awakes, 0) << "a component of a failed load woke";
    }
}

TEST_F(SceneFiles, EveryFieldKindReferencesPrefabsAndCallsRoundTrip) {
    // The order in the file is deliberate for what it covers: Hero comes first but refers to
    // "Crate A" and "Crate B", which are placed after it, so references can be resolved only once
    // all objects exist. The operations are written both with and without their component's name,
    // and SetSpeed gets the whole number 3 for a float.
    std::string file = content.Write("scenes/level.json", R"({
      // Comments are allowed, for the designer's notes.
      "objects": [
        { "name": "Hero", "tag": "MPlayer", "layer": "Water",
          "transform": { "position": [1, 2, 3], "rotation": 45, "scale": [-1, 2] },
          "components": [
            { "type": "Fixture", "fields": {
                "flag": true, "count": 7, "speed": 2.5, "label": "rabbit",
                "offset": [0.5, -1], "point": [1, 2], "tint": "#ff800080",
                "numbers": [3, 1, 2], "switches": [true, false, true],
                "waypoints": ["Hero/Hand", "Crate A", "Crate A/Lid"],
                "mood": "Angry", "target": "Hero/Hand", "marker": "Crate A/Lid",
                "spawn": "Crate", "icon": "star", "clip": "ding",
                "onHit": [
                  { "target": "Hero/Hand", "call": "Fixture.SetCount", "arg": 42 },
                  { "target": "Hero/Hand", "call": "SetSpeed", "arg": 3 },
                  { "target": "Hero/Hand", "call": "Fixture.SetLabel", "arg": "hi", "argType": "string" },
                  { "target": "Hero/Hand", "call": "Fixture.SetFlag", "arg": true },
                  { "target": "Hero/Hand", "call": "Fixture.SetTarget", "arg": "Crate B" },
                  { "target": "Crate A", "call": "Fixture.Hit" }
                ] } },
            { "type": "SpriteRenderer", "enabled": false,
              "fields": { "color": [1, 0, 0], "drawMode": "Tiled", "size": [36, 18], "sortingOrder": 3 } }
          ],
          "children": [
            { "name": "Hand", "layer": 4, "transform": { "position": [2, 0] },
              "components": [ { "type": "Fixture" } ] },
            { "name": "Hidden", "active": false, "components": [ { "type": "Fixture" } ] }
          ] },
        { "prefab": "Crate", "name": "Crate A", "position": [10, 20],
          "overrides": { "Fixture": { "count": 9, "waypoints": ["Hero"] }, "Lid/Marker": { "id": 6 } } },
        { "prefab": "Crate", "name": "Crate B", "active": false }
      ]
    })");
    std::string error;
    // Built before any Engine exists: loading needs the registered types and the content folder,
    // not a running engine.
    std::unique_ptr<Scene> built = SceneLoader::LoadScene(file, 3, error);
    ASSERT_NE(built, nullptr) << error;
    // The scene is named after its file, level.json, without folder or extension.
    EXPECT_EQ(built->name(), "level");
    EXPECT_EQ(Fixture::awakes, 0) << "nothing wakes before the scene is activated";

    std::vector<int> countsAtAwake;  // outlives the engine
    // Installed before the scene is activated, or the first Awakes would go unrecorded.
    Fixture::onAwake = [&](Fixture& f) { countsAtAwake.push_back(f.countAtAwake); };
    // Must exist before the scene wakes, because Fixture's Awake asks Engine::Current() for the
    // frame count.
    Engine engine;
    // Hands the scene over to the engine. No frame is run in this test, so what follows sees the
    // scene as activation left it: awake, but not yet updated.
    engine.QueueActiveScene(std::move(built));
    Scene& scene = engine.activeScene();
    EXPECT_EQ(scene.buildIndex(), 3);

    GameObject* hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "MPlayer");
    // The file gives the layer by name, "Water", and it arrives as number 4. Hand below gives the
    // number itself and must end up on the same layer.
    EXPECT_EQ(hero->layer(), 4);
    EXPECT_EQ(hero->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(hero->transform().localRotation(), 45);
    // Two numbers are enough for a vector of three. The missing z is 1 for a scale, and 0 for a
    // point such as [1, 2] below.
    EXPECT_EQ(hero->transform().localScale(), Vec3(-1, 2, 1));

    auto* f = hero->GetComponent<Fixture>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->count, 7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_EQ(f->label, "rabbit");
    EXPECT_EQ(f->offset, Vec2(0.5f, -1));
    EXPECT_EQ(f->point, Vec3(1, 2, 0));
    // "#ff800080" is read in pairs as red, green, blue and alpha: ff is 255 and gives 1, 80 is 128
    // and gives 128/255 or about 0.502, and 00 gives 0.
    EXPECT_FLOAT_EQ(f->tint.r, 1);
    EXPECT_FLOAT_EQ(f->tint.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(f->tint.b, 0);
    EXPECT_FLOAT_EQ(f->tint.a, 128 / 255.0f);
    EXPECT_EQ(f->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(f->switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(f->mood, Mood::Angry);
    // The same pointer, not merely an equal prefab: loading "Crate" again returns the one already
    // loaded for the field.
    EXPECT_EQ(f->spawn, Prefab::Load("Crate"));
    ASSERT_NE(f->icon, nullptr);
    EXPECT_EQ(f->icon->size, Vec2(12, 10));
    ASSERT_NE(f->clip, nullptr);
    EXPECT_EQ(f->clip->name, "ding");

    GameObject* hand = Find("Hero/Hand");
    GameObject* crateA = Find("Crate A");
    GameObject* crateB = nullptr;
    // Crate B is switched off, so it is picked from the scene's own list, which holds inactive
    // objects too.
    for (auto& o : scene.objects())
        if (o->name() == "Crate B") crateB = o.get();
    ASSERT_TRUE(hand && crateA && crateB);
    EXPECT_EQ(hand->layer(), 4);
    EXPECT_EQ(f->target.get(), hand);
    ASSERT_EQ(f->waypoints.size(), 3u);
    EXPECT_EQ(f->waypoints[0].get(), hand);
    EXPECT_EQ(f->waypoints[1].get(), crateA);
    // Paths use the name given at the placement. "Crate A/Lid" finds the first crate's child
    // although the prefab's root is called "Crate".
    EXPECT_EQ(f->waypoints[2].get(), &crateA->transform().Find("Lid")->gameObject());
    // The file names an object, but the field is a reference to a Marker, so it resolves to that
    // object's component.
    EXPECT_EQ(f->marker.get(), crateA->transform().Find("Lid")->gameObject().GetComponent<Marker>());

    auto* sprite = hero->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // "enabled" stands beside "type" in the file, not among the fields, and applies to the
    // component as a whole.
    EXPECT_FALSE(sprite->enabled());
    // Three numbers make an opaque colour: alpha is filled in as 1.
    EXPECT_EQ(sprite->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(sprite->drawMode, SpriteRenderer::DrawMode::Tiled);
    EXPECT_EQ(sprite->size, Vec2(36, 18));
    EXPECT_EQ(sprite->sortingOrder, 3);

    // The placed prefab: its own values where not overridden, the placement's values and
    // references to scene objects where overridden, references inside it to its own copy.
    EXPECT_EQ(crateA->tag(), "Obstacle");
    EXPECT_EQ(crateA->transform().position(), Vec3(10, 20, 0));
    auto* fa = crateA->GetComponent<Fixture>();
    // Only the overridden fields change. The count goes from the prefab's 1 to 9, while the label
    // stays "crate".
    EXPECT_EQ(fa->count, 9);
    EXPECT_EQ(fa->label, "crate");
    EXPECT_EQ(fa->target.get(), crateA);
    ASSERT_EQ(fa->waypoints.size(), 1u);
    // An override belongs to the scene file, so "Hero" is looked up in the scene, where the
    // prefab's own references look inside the copy.
    EXPECT_EQ(fa->waypoints[0].get(), hero);
    EXPECT_EQ(fa->marker->id, 6);
    // The Lid's local (0, 4) is added to the crate's (10, 20), which gives (10, 24). This shows
    // that the placement moves the whole hierarchy.
    EXPECT_EQ(fa->marker->transform().position(), Vec3(10, 24, 0));
    // The second placement is untouched by the first's overrides and points at its own parts.
    auto* fb = crateB->GetComponent<Fixture>();
    EXPECT_FALSE(crateB->activeSelf());
    EXPECT_EQ(fb->count, 1);
    EXPECT_EQ(fb->target.get(), crateB);
    EXPECT_EQ(fb->marker->id, 5);
    EXPECT_TRUE(fb->marker->transform().IsChildOf(crateB->transform()));

    // Awake ran on active objects only, with every field and reference already in place.
    EXPECT_EQ(countsAtAwake, (std::vector<int>{7, 0, 9}));
    EXPECT_TRUE(f->targetAtAwake);
    // -1 is the initial value, so it still being there means that Awake has not run on this
    // object.
    EXPECT_EQ(fb->countAtAwake, -1);
    GameObject* hidden = &hero->transform().Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(hidden->GetComponent<Fixture>()->countAtAwake, -1);

    // The call list runs the registered operations with their fixed arguments.
    f->onHit.Invoke();
    auto* fh = hand->GetComponent<Fixture>();
    EXPECT_EQ(fh->count, 42);
    EXPECT_FLOAT_EQ(fh->speed, 3);
    EXPECT_EQ(fh->label, "hi");
    EXPECT_TRUE(fh->flag);
    EXPECT_EQ(fh->target.get(), crateB);
    EXPECT_EQ(fa->hits, 1);
    // The hook refers to the local vector, so it is cleared while that vector still exists.
    Fixture::onAwake = nullptr;
}

TEST_F(SceneFiles, ReadingTouchesNoObjectSoItMayRunOffTheMainThread) {
    // A file whose values are fine in form but whose references and assets are not: reading passes,
    // building on the main thread then fails.
    std::string file = content.Write("scenes/late.json", R"({"objects": [{"components": [
        {"type": "Fixture", "fields": {"target": "Nobody", "icon": "nosuch", "spawn": "Ghost"}}]}]})");
    std::string error;
    std::unique_ptr<SceneData> data;
    std::thread worker([&] { data = SceneLoader::ReadScene(file, error); });
    // The worker writes `data` and `error` without a lock. Joining it first is what makes reading
    // them here well defined.
    worker.join();
    ASSERT_NE(data, nullptr) << error;
    // Reading has parsed a Fixture's fields but made no Fixture. That is what keeps it independent
    // of the thread that owns the objects.
    EXPECT_EQ(Fixture::alive, 0);
    EXPECT_EQ(SceneLoader::BuildScene(*data, -1, error), nullptr);
    // All three values are unusable, but building stops at the first failure it meets and reports
    // that one alone.
    EXPECT_EQ(error,
              Expand(file + ": /objects/0/components/0/fields/icon: missing sprite 'nosuch': cannot open "
                            "{root}/art/nosuch.svg"));
}

// A scene whose objects hold each other `depth` levels deep.
std::string NestedScene(int depth) {
    // Depth 2 gives {"objects": [{"name": "a", "children": [{"name": "a", "children": []}]}]}.
    // Each object adds two levels of nesting, itself and its list of children, on top of the two
    // that the document starts with.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "a", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneFiles, DeepNestingHugeNumbersAndImpossiblePathsFailWithOneLine) {
    const std::string deep = " levels of nested lists and objects (content is never this deep)";
    // Longer than the 255 bytes that common file systems allow for one name, so the system refuses
    // the path itself. The loader must report this like a missing file and not let an exception
    // escape.
    const std::string longName(300, 'p');
    // The limit has to stop the parser early, long before the 100000th bracket. The text before
    // the brackets is 58 characters long and opens four levels, so the 61st bracket opens level
    // 65, at column 58 + 61 = 119.
    content.Write("prefabs/Deep.json", R"({"components": [{"type": "Fixture", "fields": {"numbers": )" +
                                           std::string(100000, '[') + std::string(100000, ']') + "}}]}");
    // A folder with a scene's name: the path exists, so checking for existence alone would not
    // catch it.
    std::filesystem::create_directories(content.Path("scenes/folder.json"));
    struct Case {
        const char* what;
        std::string scene;  // empty: the folder
        std::string expected;
    };
    // The column for 1e999 is where the number begins: 69 characters stand before it, hence column
    // 70. This case fails while parsing, so it has a line and column, unlike 1e39 above, which
    // fits a double and fails at its field.
    const Case cases[] = {
        // Objects 32 deep: the 32nd opens the 65th level, at column 14 + 31 * 27.
        {"children too deep", NestedScene(20000), "{file}: line 1, column 851: more than 64" + deep},
        {"a deep value in a prefab's field", R"({"objects": [{"prefab": "Deep"}]})",
         "{file}: /objects/0/prefab: bad prefab 'Deep': {root}/prefabs/Deep.json: line 1, column 119: more "
         "than 64" +
             deep},
        {"a number beyond a double",
         R"({"objects": [{"components": [{"type": "Fixture", "fields": {"speed": 1e999}}]}]})",
         "{file}: line 1, column 70: bad JSON: number '1e999' is out of range (beyond ±1.8e308)"},
        {"a prefab name too long for a path", R"({"objects": [{"prefab": ")" + longName + "\"}]}",
         "{file}: /objects/0/prefab: missing prefab '" + longName + "': {root}/prefabs/" + longName +
             ".json: cannot open file"},
        {"a folder", "", "{file}: cannot open file: it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case has an empty scene text for its own sake, so an empty string is free to select
        // the folder.
        std::string file =
            c.scene.empty() ? content.Path("scenes/folder.json") : content.Write("scenes/bad.json", c.scene);
        std::string expected = c.expected;
        for (size_t at; (at = expected.find("{file}")) != std::string::npos;) expected.replace(at, 6, file);
        std::string error;
        EXPECT_EQ(SceneLoader::LoadScene(file, 4, error), nullptr);
        // The messages for the deep files must stay short too: they name the place and the limit
        // and do not quote the content.
        EXPECT_EQ(error, Expand(expected));
        EXPECT_EQ(Fixture::alive, 0);
    }
    // Real scenes nest a few levels: 31 objects inside each other still load.
    std::string error;
    // The largest depth allowed: 2 + 31 * 2 = 64 levels, exactly at the limit. One more object
    // would be the failing case above, so the two together pin the limit from both sides.
    std::unique_ptr<Scene> scene =
        SceneLoader::LoadScene(content.Write("scenes/ok.json", NestedScene(31)), 4, error);
    ASSERT_NE(scene, nullptr) << error;
    std::string innermost = "a";
    // Starts at 1 because the first "a" is already in the string. The path then has 31 names and
    // reaches the deepest object.
    for (int i = 1; i < 31; ++i) innermost += "/a";
    EXPECT_NE(scene->Find(innermost), nullptr);
}

}  // namespace

// A module plugs a file format of its own into the loader: a document it recognises is read by
// it, every other stays a plain scene (levels come in this way).
TEST(SceneFormats, ARegisteredFormatReadsTheDocumentsItRecognises) {
    // A plain test without the SceneTest fixture, so it registers the types itself. It has no
    // content folder and needs none, as it passes its documents as text.
    scene_test::RegisterTestTypes();
    // A format has a name, a test that recognises its documents and a reader for them. This test
    // does not take the format out again, so the recogniser should stay narrow: it claims only
    // objects with a "markers" key, which no plain scene here has.
    SceneFormat::Register({"marker list",
                           [](const SceneData::Json& j) { return j.is_object() && j.contains("markers"); },
                           [](std::string_view, const SceneData::Json& j, const std::string& file,
                              std::string& error) -> std::unique_ptr<SceneData> {
                               // Accepts only whole numbers from 0 up. Text, a fraction or a
                               // negative number is refused here, so the conversion to size_t
                               // below cannot wrap around.
                               if (!j["markers"].is_number_unsigned()) {
                                   // A reader reports failure by filling in `error` and returning
                                   // null, and it puts the file name in front itself. The caller
                                   // gets the text unchanged, as the check below shows.
                                   error = file + ": /markers: expected a count";
                                   return nullptr;
                               }
                               auto data = std::make_unique<SceneData>();
                               // Set by the reader, so that the data carries the name of the file
                               // it came from.
                               data->file = file;
                               // Numbered from 0, so a count of 2 gives "Marker 0" and "Marker 1".
                               // A count of 0 gives a scene with no objects and is not an error.
                               for (size_t i = 0; i < j["markers"].get<size_t>(); ++i)
                                   data->objects.emplace_back().name = "Marker " + std::to_string(i);
                               return data;
                           }});
    std::string error;
    // No file called m.json exists. The name is there for messages.
    auto data = SceneLoader::ReadSceneText(R"({"markers": 2})", "m.json", error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->objects.size(), 2u);
    EXPECT_EQ(data->objects[1].name, "Marker 1");
    // Still recognised by its key, so the wrong value is the format's own error. The document does
    // not fall back to being read as a scene.
    EXPECT_FALSE(SceneLoader::ReadSceneText(R"({"markers": "two"})", "m.json", error));
    EXPECT_EQ(error, "m.json: /markers: expected a count");
    // Not one of its documents: read as a scene.
    data = SceneLoader::ReadSceneText(R"({"objects": [{"name": "a"}]})", "s.json", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(*data->objects[0].name, "a");
}
