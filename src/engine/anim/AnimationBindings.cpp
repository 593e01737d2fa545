#include "engine/anim/AnimationBindings.h"

#include <map>
#include <memory>

#include "engine/core/SpriteRenderer.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using Table = std::map<std::string, std::unique_ptr<AnimationBindings::Property>, std::less<>>;

void Put(Table& table, std::string name, AnimationBindings::Property p) {
    auto& slot = table[std::move(name)];
    if (slot)
        *slot = std::move(p);
    else
        slot = std::make_unique<AnimationBindings::Property>(std::move(p));
}

AnimationBindings::Property TransformFloat(void (*set)(Transform&, float)) {
    AnimationBindings::Property p;
    p.find = [](GameObject& g) -> Component* { return &g.transform(); };
    p.setFloat = [set](Component& c, float v) { set(static_cast<Transform&>(c), v); };
    return p;
}

AnimationBindings::Property SpriteColor(void (*set)(Color&, float)) {
    AnimationBindings::Property p;
    p.find = [](GameObject& g) -> Component* { return g.GetComponent<SpriteRenderer>(); };
    p.setFloat = [set](Component& c, float v) { set(static_cast<SpriteRenderer&>(c).color, v); };
    return p;
}

// The engine's own properties: the transform and the sprite renderer.
Table MakeBuiltins() {
    Table t;
    Put(t, "Transform.localPosition.x", TransformFloat([](Transform& tr, float v) {
            Vec3 p = tr.localPosition();
            p.x = v;
            tr.SetLocalPosition(p);
        }));
    Put(t, "Transform.localPosition.y", TransformFloat([](Transform& tr, float v) {
            Vec3 p = tr.localPosition();
            p.y = v;
            tr.SetLocalPosition(p);
        }));
    Put(t, "Transform.localScale.x", TransformFloat([](Transform& tr, float v) {
            Vec3 s = tr.localScale();
            s.x = v;
            tr.SetLocalScale(s);
        }));
    Put(t, "Transform.localScale.y", TransformFloat([](Transform& tr, float v) {
            Vec3 s = tr.localScale();
            s.y = v;
            tr.SetLocalScale(s);
        }));
    Put(t, "Transform.localRotation.z",
        TransformFloat([](Transform& tr, float v) { tr.SetLocalRotation(v); }));
    Put(t, "SpriteRenderer.color.r", SpriteColor([](Color& c, float v) { c.r = v; }));
    Put(t, "SpriteRenderer.color.g", SpriteColor([](Color& c, float v) { c.g = v; }));
    Put(t, "SpriteRenderer.color.b", SpriteColor([](Color& c, float v) { c.b = v; }));
    Put(t, "SpriteRenderer.color.a", SpriteColor([](Color& c, float v) { c.a = v; }));
    AnimationBindings::Property sprite;
    sprite.kind = AnimationBindings::Kind::Sprite;
    sprite.find = [](GameObject& g) -> Component* { return g.GetComponent<SpriteRenderer>(); };
    sprite.setSprite = [](Component& c, const Sprite* s) { static_cast<SpriteRenderer&>(c).sprite = s; };
    Put(t, "SpriteRenderer.sprite", std::move(sprite));
    return t;
}

Table& Properties() {
    static Table table = MakeBuiltins();
    return table;
}

}  // namespace

void AnimationBindings::Register(std::string name, Property property) {
    Put(Properties(), std::move(name), std::move(property));
}

const AnimationBindings::Property* AnimationBindings::Find(std::string_view name) {
    Table& t = Properties();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace engine
