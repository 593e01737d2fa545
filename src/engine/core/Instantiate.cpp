/*
 * Makes live copies of prefabs and of existing objects. A prefab is built by the scene loader; a
 * live object goes through three passes: clone the tree, copy the fields, then redirect
 * references. The tree must be complete before references are redirected, since a component on the
 * root may point to a child cloned later. Both paths name and place the root before applying its
 * final active state, so callbacks see the finished copy.
 */
#include "engine/core/Instantiate.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace {
// A parent that belongs to no scene falls back to the active scene, as does a null parent.
Scene& TargetScene(Transform* parent) {
    if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
    return Engine::Current().activeScene();
}

// Lives for one Instantiate call: the map answers where a source object went, and the list drives
// the field passes in cloning order.
struct CloneState {
    std::unordered_map<const Object*, Object*> counterpart;
    std::vector<std::pair<const Component*, Component*>> components;
};

GameObject* CloneTree(const GameObject& from, Scene& scene, Transform* parent, CloneState& state, bool root) {
    GameObject* to = scene.CreateGameObject(from.name(), parent);
    // Off while it is assembled; the root is switched to its final state by the caller.
    if (root || !from.activeSelf()) to->SetActive(false);
    to->SetTag(from.tag());
    to->SetLayer(from.layer());
    const Transform& ft = from.transform();
    Transform& tt = to->transform();
    tt.SetLocalPosition(ft.localPosition());
    tt.SetLocalRotation(ft.localRotation());
    tt.SetLocalScale(ft.localScale());
    state.counterpart[&from] = to;
    state.counterpart[&ft] = &tt;

    const TypeRegistry& reg = TypeRegistry::Global();
    for (auto& c : from.components()) {
        // The new object already has its own transform, whose values were set above, so only the
        // other components are created.
        if (c.get() == &ft || c->destroyRequested()) continue;
        const TypeInfo* type = reg.TypeOf(*c);
        if (!type) {
            Log::Warning("Instantiate: a component of '" + from.name() +
                         "' has an unregistered type and is not copied");
            continue;
        }
        Component* copy = reg.AddComponent(*to, *type);
        if (!c->enabled()) copy->SetEnabled(false);
        state.counterpart[c.get()] = copy;
        state.components.emplace_back(c.get(), copy);
    }
    for (Transform* child : ft.children())
        if (!child->gameObject().destroyRequested()) CloneTree(child->gameObject(), scene, &tt, state, false);
    return to;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, Vec3 position, float rotationZ, Transform* parent) {
    // Checked before anything is created, so a broken prefab leaves nothing behind in the scene.
    if (const std::string& problem = prefab.Check(); !problem.empty()) {
        Log::Error("Instantiate: " + problem);
        return nullptr;
    }
    Scene& scene = TargetScene(parent);
    bool active = true;
    GameObject* partial = nullptr;
    std::string error;
    GameObject* root = SceneLoader::BuildPrefab(prefab, scene, parent, active, partial, error);
    if (!root) {
        Log::Error("Instantiate: " + error);
        if (partial) Engine::Current().Destroy(partial);  // never woke; goes at the end of the frame
        return nullptr;
    }
    root->SetName(root->name() + "(Clone)");
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotationZ);
    root->SetActive(active);
    return root;
}

GameObject* Instantiate(const GameObject& original, Vec3 position, float rotationZ, Transform* parent) {
    Scene& scene = TargetScene(parent);
    CloneState state;
    GameObject* root = CloneTree(original, scene, parent, state, true);
    root->SetName(original.name() + "(Clone)");

    // Walks from the component's own type up through its bases, so inherited fields are copied
    // too. Copied references may still point into the original until the remap pass.
    for (auto& [from, to] : state.components)
        for (const TypeInfo* t = to->typeInfo(); t; t = t->base)
            for (const FieldInfo& f : t->fields) f.copy(*from, *to);

    const Transform& top = original.transform();
    // If Ship is copied with its child Gun, a reference to Gun becomes the new Gun, while one to a
    // Camera elsewhere is returned unchanged. A child skipped because its destruction was
    // requested has no counterpart and gives null.
    ObjectRemap remap = [&](Object* o) -> Object* {
        if (!o) return nullptr;
        if (auto it = state.counterpart.find(o); it != state.counterpart.end()) return it->second;
        // Inside the copied hierarchy but not copied (an unregistered component): no counterpart.
        if (auto* g = dynamic_cast<GameObject*>(o); g && g->transform().IsChildOf(top)) return nullptr;
        if (auto* c = dynamic_cast<Component*>(o); c && c->transform().IsChildOf(top)) return nullptr;
        return o;
    };
    for (auto& [from, to] : state.components)
        for (const TypeInfo* t = to->typeInfo(); t; t = t->base)
            for (const FieldInfo& f : t->fields)
                if (f.remap) f.remap(*to, remap);

    root->transform().SetPosition(position);
    root->transform().SetRotation(rotationZ);
    // Uses the original's own switch, not its effective state, so a copy of an object held
    // inactive only by its parent can be active elsewhere.
    root->SetActive(original.activeSelf());
    return root;
}

}  // namespace engine
