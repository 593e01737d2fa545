/*
 * Turns prefab names into cached assets and checks that they can really be built. Reading a prefab
 * field loads the prefab through Resources, then runs Check, which builds it once in a scratch
 * scene. That build can read further prefab fields and so re-enter Check, which is why the verdict
 * is kept as a state on the prefab.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"

namespace engine {

Prefab::Prefab(std::string name, std::unique_ptr<SceneData> data)
    : name_(std::move(name)), data_(std::move(data)) {}

// Defined here because the header only forward-declares SceneData, and unique_ptr needs the
// complete type to delete it.
Prefab::~Prefab() = default;

const std::string& Prefab::Check() const {
    // A prefab met again while it is being checked (a prefab field pointing back) counts as sound
    // here; the outer check finishes the verdict.
    if (state_ != State::Unchecked) return problem_;
    // Must be set before the build: a prefab field leading back here then gets the still empty
    // problem_ instead of recursing without end.
    state_ = State::Checking;
    Scene scratch("prefab check " + name_);
    bool active = true;
    GameObject* partial = nullptr;
    std::string error;
    GameObject* root = SceneLoader::BuildPrefab(*this, scratch, nullptr, active, partial, error);
    state_ = root ? State::Sound : State::Broken;
    problem_ = root ? std::string() : error;
    return problem_;
}

void Prefab::RegisterLoader() {
    Resources::RegisterLoader<Prefab>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<Prefab> {
            std::unique_ptr<SceneData> data =
                SceneLoader::ReadPrefab(Resources::ContentPath("prefabs/" + name + ".json"), error);
            if (!data) return nullptr;
            return std::make_unique<Prefab>(name, std::move(data));
        });
}

const Prefab* Prefab::Load(std::string_view name, std::string* error) {
    static bool registered = false;
    if (!registered) {
        RegisterLoader();
        registered = true;
    }
    return Resources::Get<Prefab>(name, error);
}

std::string FieldTraits<const Prefab*>::Load(const Prefab*& out, const void* json, LoadContext& ctx) {
    out = nullptr;
    if (FieldJson::IsNull(json)) return {};
    std::string name;
    if (std::string err = FieldJson::ReadString(json, name, "prefab name"); !err.empty()) return err;
    // The name's JSON has been checked by now; whether the prefab exists and builds is left to a
    // real load.
    if (ctx.validating()) return {};  // prefabs load on the main thread only
    std::string why;
    const Prefab* p = Prefab::Load(name, &why);
    if (!p) return "missing prefab '" + name + "': " + why;
    if (const std::string& problem = p->Check(); !problem.empty())
        return "bad prefab '" + name + "': " + problem;
    // Set only after both checks pass, so on an error the field stays null.
    out = p;
    return {};
}

}  // namespace engine
