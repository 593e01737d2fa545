#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Behaviour;

class GameObject;
class Transform;
class Engine;
struct TypeInfo;

/// Something attached to a `GameObject`. The object owns it; it dies with the object or by `Destroy`.
/// Lifecycle hooks (`Awake`, `OnEnable`, `OnDisable`, `OnDestroy`) are called by the engine only.
class Component : public Object {
public:
    ~Component() override = default;

    /// The owning object; valid for the component's whole life.
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    /// Enabled flag of this component (its own switch, not its object's activation).
    bool enabled() const { return enabled_; }
    /// Switches the component; calls OnEnable / OnDisable when its effective state changes.
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True between the OnEnable and the OnDisable the engine delivered: awake, enabled, on an active
    /// object and not being destroyed (false for every part of a destroy batch once it began).
    /// Engine modules test it before delivering a callback.
    bool receivesCallbacks() const { return activeState_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// The registered type of this component, or null for types that were not registered.
    const TypeInfo* typeInfo() const { return typeInfo_; }
    /// True once `Destroy` was requested for it or its object.
    bool destroyRequested() const { return destroyRequested_; }
    /// This component as a behaviour (the kind that receives the engine's callbacks), else null:
    /// the callbacks go through every component of an object, and a cast of its own is slower.
    virtual Behaviour* AsBehaviour() { return nullptr; }

protected:
    Component() = default;
    /// Called once, when the component first becomes part of an active object of a live scene.
    virtual void Awake() {}
    /// Called each time the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Called each time the component stops being active and enabled.
    virtual void OnDisable() {}
    /// Called once before the component is freed (only if it was awoken).
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class TypeRegistry;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool activeState_ = false;  // last OnEnable/OnDisable state delivered
    bool destroyRequested_ = false;
};

}  // namespace engine
