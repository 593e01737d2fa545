#pragma once
#include <memory>
#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

struct SceneData;

/// A template object read from content/prefabs/<name>.json: one object with its components and
/// children, the same format as an object of a scene file. An asset: get it through
/// `Prefab::Load` or `Resources::Get<Prefab>`, copy it into the scene with `Instantiate`.
class Prefab {
public:
    static constexpr const char* kAssetKind = "prefab";

    Prefab(std::string name, std::unique_ptr<SceneData> data);
    ~Prefab();
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    const std::string& name() const { return name_; }
    /// The file as read; `data().objects[0]` is the root object.
    const SceneData& data() const { return *data_; }

    /// Builds a throwaway copy once to check what reading the file cannot: references, assets and
    /// nested prefabs. Returns the problem as a one-line message, empty when the prefab is sound.
    /// The answer is kept. Main thread.
    const std::string& Check() const;

    /// The prefab named `name` (loaded on first use); null with `error` set when it cannot be read.
    /// Main thread.
    static const Prefab* Load(std::string_view name, std::string* error = nullptr);
    /// Installs the Resources loader for prefabs. Called by `Load` and `RegisterEngineComponents`.
    static void RegisterLoader();

private:
    enum class State { Unchecked, Checking, Sound, Broken };
    std::string name_;
    std::unique_ptr<SceneData> data_;
    mutable State state_ = State::Unchecked;
    mutable std::string problem_;
};

/// A prefab field: the prefab's name or null. Loading it also checks the prefab (`Prefab::Check`).
template <>
struct FieldTraits<const Prefab*> {
    static std::string Name() { return "prefab"; }
    static std::string Load(const Prefab*& out, const void* json, LoadContext& ctx);
};

}  // namespace engine
