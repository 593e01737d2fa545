/*
 * Collects object references while a file is read and resolves them once its objects exist. Each
 * reference is stored with the location and scope current at that moment, because both change as
 * reading goes on. ResolveAll then looks up each target and stops at the first problem.
 */
#include "engine/core/LoadContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {
GameObject* FindInScope(const Scene* scene, GameObject* scope, std::string_view path) {
    if (path.empty()) return nullptr;
    if (scope) {
        if (path == ".") return scope;
        if (path.starts_with("./")) path.remove_prefix(2);
        Transform* t = scope->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    if (!scene) return nullptr;
    // "Ship/Gun" splits at 4 into root "Ship" and remainder "Gun". If one root named Ship has no
    // Gun, the search goes on to the next root of that name.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& o : scene->objects()) {
        if (o->transform().parent() || o->destroyRequested() || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}
}  // namespace

void LoadContext::DeferObject(std::string path, std::function<std::string(GameObject&)> resolve) {
    if (validating()) return;
    deferred_.push_back({file_, path_, context_, std::move(path), scope_, std::move(resolve)});
}

std::string LoadContext::EscapePointer(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // One pass over the input keeps the added '~' from being escaped again: "a/b~c" becomes
    // "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void LoadContext::SetLocation(std::string file, std::string path, std::string context, GameObject* scope) {
    file_ = std::move(file);
    path_ = std::move(path);
    context_ = std::move(context);
    scope_ = scope;
    // Nested records a path only while this is empty, so an old one would hide the next failure.
    errorPath_.clear();
}

std::string LoadContext::ResolveAll(const Scene* scene) {
    // Resolvers run in the order the references were read, so a later value (an override) wins.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        Deferred& d = deferred_[i];
        std::string problem;
        if (GameObject* g = FindInScope(scene, d.scope, d.target))
            problem = d.resolve(*g);
        else
            problem = "unresolved reference '" + d.target + "'";
        if (!problem.empty()) {
            std::string msg = d.file + ": " + d.where + ": " + problem + d.context;
            // References after the failing one are dropped unresolved, while those already
            // resolved keep their effect.
            deferred_.clear();
            return msg;
        }
    }
    deferred_.clear();
    return {};
}

}  // namespace engine
