/*
 * Keeps a process-wide table from property names to the functions that find a component and write
 * a value into it. The table is filled with the transform and sprite renderer entries on first
 * use, and later registrations add to it or replace entries. A caller looks a name up once, uses
 * the entry's find function to get the component on a target, then writes through the entry with
 * that same component.
 */
#include "engine/anim/AnimationBindings.h"

#include <map>
#include <memory>

#include "engine/core/SpriteRenderer.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using Table = std::map<std::string, std::unique_ptr<AnimationBindings::Property>, std::less<>>;

// Assigns into an existing entry instead of allocating a new one, so its address does not change
// and pointers already handed out see the new behaviour. Heap allocation per entry keeps the
// address independent of the map.
void Put(Table& table, std::string name, AnimationBindings::Property p) {
    auto& slot = table[std::move(name)];
    if (slot)
        *slot = std::move(p);
    else
        slot = std::make_unique<AnimationBindings::Property>(std::move(p));
}

// The engine's own properties write through plain functions: no std::function call per frame.
using FloatWriter = void (*)(Component&, float);

// Both setters get the same function: the plain pointer is the one WriteFloat prefers, and
// setFloat stays filled for code that calls it directly.
AnimationBindings::Property TransformFloat(FloatWriter write) {
    AnimationBindings::Property p;
    p.find = [](GameObject& g) -> Component* { return &g.transform(); };
    p.setFloat = write;
    p.writeFloat = write;
    return p;
}

// Unlike the transform case, find gives null here when the object has no sprite renderer, so the
// result must be checked before writing.
AnimationBindings::Property SpriteColor(FloatWriter write) {
    AnimationBindings::Property p;
    p.find = [](GameObject& g) -> Component* { return g.GetComponent<SpriteRenderer>(); };
    p.setFloat = write;
    p.writeFloat = write;
    return p;
}

// The cast is unchecked: the component must be the one returned by the same property's find.
Transform& AsTransform(Component& c) {
    return static_cast<Transform&>(c);
}
Color& ColorOf(Component& c) {
    return static_cast<SpriteRenderer&>(c).color;
}

// The engine's own properties: the transform and the sprite renderer.
Table MakeBuiltins() {
    Table t;
    Put(t, "Transform.localPosition.x", TransformFloat([](Component& c, float v) {
            Transform& tr = AsTransform(c);
            // The setter takes the whole vector, so the current one is read first to keep the
            // other axes: writing x = 5 over (1, 2, 0) gives (5, 2, 0).
            Vec3 p = tr.localPosition();
            p.x = v;
            tr.SetLocalPosition(p);
        }));
    Put(t, "Transform.localPosition.y", TransformFloat([](Component& c, float v) {
            Transform& tr = AsTransform(c);
            Vec3 p = tr.localPosition();
            p.y = v;
            tr.SetLocalPosition(p);
        }));
    Put(t, "Transform.localScale.x", TransformFloat([](Component& c, float v) {
            Transform& tr = AsTransform(c);
            Vec3 s = tr.localScale();
            s.x = v;
            tr.SetLocalScale(s);
        }));
    Put(t, "Transform.localScale.y", TransformFloat([](Component& c, float v) {
            Transform& tr = AsTransform(c);
            Vec3 s = tr.localScale();
            s.y = v;
            tr.SetLocalScale(s);
        }));
    Put(t, "Transform.localRotation.z",
        TransformFloat([](Component& c, float v) { AsTransform(c).SetLocalRotation(v); }));
    Put(t, "SpriteRenderer.color.r", SpriteColor([](Component& c, float v) { ColorOf(c).r = v; }));
    Put(t, "SpriteRenderer.color.g", SpriteColor([](Component& c, float v) { ColorOf(c).g = v; }));
    Put(t, "SpriteRenderer.color.b", SpriteColor([](Component& c, float v) { ColorOf(c).b = v; }));
    Put(t, "SpriteRenderer.color.a", SpriteColor([](Component& c, float v) { ColorOf(c).a = v; }));
    AnimationBindings::Property sprite;
    sprite.kind = AnimationBindings::Kind::Sprite;
    sprite.find = [](GameObject& g) -> Component* { return g.GetComponent<SpriteRenderer>(); };
    sprite.writeSprite = [](Component& c, const Sprite* s) { static_cast<SpriteRenderer&>(c).sprite = s; };
    // Copies the pointer set on the line above, so the order matters: done earlier, it would leave
    // setSprite empty.
    sprite.setSprite = sprite.writeSprite;
    Put(t, "SpriteRenderer.sprite", std::move(sprite));
    return t;
}

// Built on the first call, so the built-in entries are in place before any registration or
// look-up, and a later registration under a built-in name replaces it.
Table& Properties() {
    static Table table = MakeBuiltins();
    return table;
}

}  // namespace

void AnimationBindings::Register(std::string name, Property property) {
    Put(Properties(), std::move(name), std::move(property));
}

// The table's transparent comparison (std::less<>) lets the string_view be searched for without
// building a std::string. Names must match exactly, including case.
const AnimationBindings::Property* AnimationBindings::Find(std::string_view name) {
    Table& t = Properties();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace engine
