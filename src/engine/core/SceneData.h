#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

/// A scene or prefab file after reading and checking, before any object exists: what the
/// background half of a load produces and the main thread builds from. Plain data; any thread.
/// Type and field pointers point into the global TypeRegistry.
struct SceneData {
    using Json = nlohmann::ordered_json;

    /// One field value of a component, checked for shape.
    struct Field {
        const FieldInfo* info = nullptr;
        Json value;
        std::string path;  ///< JSON path of the value
    };
    struct Component {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<Field> fields;
        std::string path;
    };
    /// Field values for the first `type` component on the prefab object at `childPath` ("" = root).
    struct Override {
        std::string childPath;
        const TypeInfo* type = nullptr;
        std::vector<Field> fields;
        std::string path;
    };
    /// A plain object, or a prefab instance when `prefab` is set (then only the optional values
    /// below are applied over the prefab's root, and `overrides` over its components).
    struct Object {
        std::string path;
        std::optional<std::string> name;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        std::optional<Vec3> position;
        std::optional<float> rotation;
        std::optional<Vec3> scale;
        std::vector<Component> components;
        std::vector<Object> children;
        std::string prefab;
        std::vector<Override> overrides;
    };

    std::string file;  ///< the file as named in messages
    std::string name;  ///< the scene's name (file name without folder and extension)
    std::vector<Object> objects;
};

}  // namespace engine
