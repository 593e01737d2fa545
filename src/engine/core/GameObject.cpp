/*
 * Keeps an object's effective active state and owns its components. Switching or reparenting an
 * object runs RefreshActive, which settles the parent's flag before the children read it.
 * Attaching, enabling and switching reach the engine only while the scene is live; WakeIfReady
 * brings up components that were added earlier. The file ends with a shared table of 32 layer
 * names.
 */
#include "engine/core/GameObject.h"

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::unique_ptr<Transform>(new Transform());
    transform_ = t.get();
    t->gameObject_ = this;
    // The transform bypasses AttachComponent, so it is marked awake here and takes slot 0, which
    // the destructor's pop_back loop reaches last.
    t->awoken_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the transform last.
    while (!components_.empty()) components_.pop_back();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer must be set before the engine calls below, since the component reaches its
    // object, scene and name through it.
    raw->gameObject_ = this;
    if (raw->AsBehaviour()) ++behaviourCount_;
    components_.push_back(std::move(c));
    StructureChanged();
    if (scene_ && scene_->isLive() && activeInHierarchy_) {
        Engine::Current().AwakeComponent(*raw);
        Engine::Current().UpdateComponentActive(*raw);
    }
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActive(true);
}

void GameObject::OnParentChanged() {
    RefreshActive(true);
}

void GameObject::RefreshActive(bool notify) {
    Transform* p = transform_->parent();
    // With activeSelf_ true under an inactive parent this gives false, so switching the parent
    // back on restores the child without touching its own switch.
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed) {
        ++detail::activityChanges;
        StructureChanged();
    }
    if (changed && notify && scene_ && scene_->isLive()) {
        Engine& e = Engine::Current();
        // Copy: OnEnable may add components.
        for (size_t i = 0; i < components_.size(); ++i) {
            // Indexing with a fresh size() survives growth of the vector during a callback, and
            // the reference is to the component itself, not to its slot.
            Component& c = *components_[i];
            if (now) e.AwakeComponent(c);
            e.UpdateComponentActive(c);
        }
    }
    for (Transform* c : transform_->children()) c->gameObject().RefreshActive(notify);
}

void GameObject::WakeIfReady() {
    if (!activeInHierarchy_) return;
    Engine& e = Engine::Current();
    for (size_t i = 0; i < components_.size(); ++i) e.AwakeComponent(*components_[i]);
    // Unlike RefreshActive, which handles components one by one, this starts only after every
    // component has been through AwakeComponent.
    for (size_t i = 0; i < components_.size(); ++i) e.UpdateComponentActive(*components_[i]);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->CompareTag(t);
}
bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    ++detail::activityChanges;
    // A component not yet awoken only stores the flag; the wake paths call UpdateComponentActive
    // after AwakeComponent.
    if (gameObject_->scene() && gameObject_->scene()->isLive() && awoken_)
        Engine::Current().UpdateComponentActive(*this);
}

namespace Layers {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace
int NameToLayer(std::string_view name) {
    auto& n = Names();
    // Unnamed slots such as 3 are skipped, so an empty name gives -1; among duplicates the lowest
    // number wins.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
std::string LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}
void Define(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}
}  // namespace Layers

}  // namespace engine
