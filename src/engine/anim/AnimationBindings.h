#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace engine {

struct Sprite;

/// The properties an animation clip can write, by name ("Transform.localPosition.x",
/// "SpriteRenderer.color.a", "SpriteRenderer.sprite", ...). Each property knows how to find its
/// component on the object a track targets and how to write a value into it, so other modules
/// (the interface widgets, for one) plug their own properties in without the animator knowing them.
/// Main thread only; register before loading the controllers that use a property.
class AnimationBindings {
public:
    enum class Kind { Float, Sprite };

    struct Property {
        Kind kind = Kind::Float;
        /// The component of `target` the property writes to; null when the object has none.
        std::function<Component*(GameObject& target)> find;
        /// Writes a sampled curve value (Kind::Float).
        std::function<void(Component& component, float value)> setFloat;
        /// Writes a sprite key (Kind::Sprite); the sprite may be null (a key that clears the picture).
        std::function<void(Component& component, const Sprite* sprite)> setSprite;
        /// The same writes as plain functions, which a running animator calls in place of the
        /// above when set (the engine's own properties, written every frame). Registering a
        /// property without them leaves them null.
        void (*writeFloat)(Component& component, float value) = nullptr;
        void (*writeSprite)(Component& component, const Sprite* sprite) = nullptr;

        /// Writes `value` through `writeFloat`, or `setFloat` without it.
        void WriteFloat(Component& component, float value) const {
            if (writeFloat)
                writeFloat(component, value);
            else
                setFloat(component, value);
        }
        /// Writes `sprite` through `writeSprite`, or `setSprite` without it.
        void WriteSprite(Component& component, const Sprite* sprite) const {
            if (writeSprite)
                writeSprite(component, sprite);
            else
                setSprite(component, sprite);
        }
    };

    /// Adds the property `name`, or replaces its behaviour (pointers returned by `Find` stay valid).
    static void Register(std::string name, Property property);
    /// The property named `name`, or null. The pointer stays valid for the whole run.
    static const Property* Find(std::string_view name);

    /// Registers a float property written into the first component of type T on the target.
    template <class T>
    static void RegisterFloat(std::string name, std::function<void(T&, float)> set) {
        Property p;
        p.kind = Kind::Float;
        p.find = [](GameObject& g) -> Component* { return g.GetComponent<T>(); };
        p.setFloat = [set = std::move(set)](Component& c, float v) { set(static_cast<T&>(c), v); };
        Register(std::move(name), std::move(p));
    }
    /// Registers a sprite property written into the first component of type T on the target.
    template <class T>
    static void RegisterSprite(std::string name, std::function<void(T&, const Sprite*)> set) {
        Property p;
        p.kind = Kind::Sprite;
        p.find = [](GameObject& g) -> Component* { return g.GetComponent<T>(); };
        p.setSprite = [set = std::move(set)](Component& c, const Sprite* s) { set(static_cast<T&>(c), s); };
        Register(std::move(name), std::move(p));
    }
};

}  // namespace engine
