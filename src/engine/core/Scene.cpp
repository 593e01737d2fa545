/*
 * Creates, owns and looks up the objects of one scene. CreateGameObject appends to the owning list
 * and links the new object to its parent, and the searches walk that list in creation order,
 * passing over objects marked for destruction.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}

Scene::~Scene() {
    // Children before parents so that no transform outlives a child that points at it.
    for (auto& o : objects_) o->transform().children_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    GameObject::StructureChanged();
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        // An object made under an inactive parent starts out inactive in the hierarchy.
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        ++detail::activityChanges;
    }
    return raw;
}

// Appends to the caller's vector without clearing it.
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->destroyRequested()) out.push_back(o.get());
}

// A plain name matches at any depth, and the earliest created object wins. For "a/b/c" the root
// must be named "a", and "b/c" is then looked up from its transform.
GameObject* Scene::Find(std::string_view path) const {
    bool isPath = path.find('/') != std::string_view::npos;
    std::string_view first = path.substr(0, path.find('/'));
    for (auto& o : objects_) {
        if (!o->activeInHierarchy() || o->destroyRequested()) continue;
        if (!isPath) {
            if (o->name() == path) return o.get();
            continue;
        }
        if (o->transform().parent() || o->name() != first) continue;
        // If this root lacks the rest of the path, or the object found is inactive, the loop goes
        // on to the next root of the same name.
        if (Transform* t = o->transform().Find(path.substr(first.size() + 1));
            t && t->gameObject().activeInHierarchy())
            return &t->gameObject();
    }
    return nullptr;
}

}  // namespace engine
