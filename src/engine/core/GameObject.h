#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A named thing in a scene: a transform, a tag, a layer, an activation switch and components.
/// Owned by its scene; create with `Scene::CreateGameObject` or `Instantiate`, end with `Destroy`.
class GameObject final : public Object {
public:
    /// Bumped by every change that can alter what a search over the live objects finds: an object
    /// made, destroyed, switched on or off, moved to another parent or scene, a component added or removed,
    /// a scene swapped in (see `FindObjectOfType`). Any thread.
    static uint64_t structureVersion() { return structureVersion_.load(std::memory_order_relaxed); }
    static void StructureChanged() { structureVersion_.fetch_add(1, std::memory_order_relaxed); }

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object; OnEnable / OnDisable reach every component whose effective state changes.
    void SetActive(bool value);

    /// Adds a component of type T (constructed in place). Awake/OnEnable run at once when the
    /// object is active in a live scene, otherwise when it first becomes so.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    /// Adds an already constructed component (used by the type registry).
    Component* AttachComponent(std::unique_ptr<Component> c);

    /// First component of type T (or derived), in order of addition; null if none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !c->destroyRequested_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (T* t = As<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    }
    /// `c` as a T, or null. A final T (every game component) is told by its exact type, which is
    /// cheaper than a dynamic cast that walks the class tree on every miss.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    /// First T on this object or below it (depth first); inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (Transform* c : transform_->children())
            c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// How many of the components are behaviours (those that hear callbacks): a level's terrain,
    /// one object with a collider per run of tiles, has none to look through.
    int behaviourCount() const { return behaviourCount_; }

    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    explicit GameObject(std::string name, Scene* scene);
    void OnParentChanged();
    void RefreshActive(bool notify);
    void WakeIfReady();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;  // also components_[0]
    std::vector<std::unique_ptr<Component>> components_;
    int behaviourCount_ = 0;
    static inline std::atomic<uint64_t> structureVersion_{0};
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

/// Layer numbers by name. 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI";
/// content may name the others.
namespace Layers {
int NameToLayer(std::string_view name);  ///< -1 for an unknown name
std::string LayerToName(int layer);
void Define(int layer, std::string name);  ///< layer 0..31
}  // namespace Layers

}  // namespace engine
