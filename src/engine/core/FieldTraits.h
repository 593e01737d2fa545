#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

// How scene and prefab files spell each kind of designer field. Include this header in the .cpp
// that registers a component's fields (`t.field(...)`).
//
//   bool            true / false            int     12             float   2.5 (or 2)
//   std::string     "text"                  Vec2    [x, y]         Vec3    [x, y] or [x, y, z]
//   Color           [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   std::vector<T>  [ T, T, ... ]           enums   "Name" (see RegisterEnum)
//   Ref<GameObject> "Path/To/Object" or null — resolved once the whole file is built
//   Ref<C>          "Path/To/Object" — the first C on that object (C any component type)
//   const A*        "name" or null — the asset of kind A (Sprite, Prefab, clips, ...) loaded
//                   through Resources::Get<A>; works for every kind with a registered loader
//   CallList        [ {"target": "Path", "call": "Component.Operation", "arg": value}, ... ]

namespace engine {

/// Read access to the JSON value behind the `const void*` that field loaders receive.
namespace FieldJson {
/// "string", "number", "boolean", "array", "object" or "null".
const char* TypeName(const void* json);
bool IsNull(const void* json);
/// "wrong type: expected <expected>, got <json type>".
std::string WrongType(const void* json, std::string_view expected);
/// The string value, or a wrong-type error naming `expected`.
std::string ReadString(const void* json, std::string& out, std::string_view expected);
/// The length of a JSON array, or a wrong-type error naming `expected`.
std::string ArraySize(const void* json, size_t& size, std::string_view expected);
/// Element `index` of a JSON array (index < size).
const void* ArrayElement(const void* json, size_t index);
}  // namespace FieldJson

/// Scene-file names of enum E's values. Fill once at registration (main thread, before loading).
template <class E>
struct EnumNames {
    static std::string& TypeName() {
        static std::string name = "enum";
        return name;
    }
    static std::vector<std::pair<std::string, E>>& Values() {
        static std::vector<std::pair<std::string, E>> values;
        return values;
    }
};

/// Declares the names by which scene files spell the values of E (`"drawMode": "Tiled"`).
template <class E>
void RegisterEnum(std::string typeName, std::vector<std::pair<std::string, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumNames<E>::TypeName() = std::move(typeName);
    EnumNames<E>::Values() = std::move(values);
}

/// The word used for asset kind A in messages: `A::kAssetKind` when it has one.
template <class A>
std::string AssetKindName() {
    if constexpr (requires { A::kAssetKind; })
        return A::kAssetKind;
    else if constexpr (std::is_same_v<A, Sprite>)
        return "sprite";
    else
        return "asset";
}

/// The registered name of a component type, for messages ("component" when unregistered).
std::string ComponentTypeName(std::type_index type);

template <>
struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static std::string Load(bool& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<int> {
    static std::string Name() { return "int"; }
    static std::string Load(int& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<float> {
    static std::string Name() { return "float"; }
    static std::string Load(float& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static std::string Load(std::string& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<Vec2> {
    static std::string Name() { return "Vec2"; }
    static std::string Load(Vec2& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<Vec3> {
    static std::string Name() { return "Vec3"; }
    static std::string Load(Vec3& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<Color> {
    static std::string Name() { return "Color"; }
    static std::string Load(Color& out, const void* json, LoadContext& ctx);
};
template <>
struct FieldTraits<CallList> {
    static std::string Name() { return "call list"; }
    static std::string Load(CallList& out, const void* json, LoadContext& ctx);
    static void Remap(CallList& list, const ObjectRemap& remap);
};

/// A list of any field kind.
template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Name() { return "list of " + std::string(FieldTraits<T>::Name()); }
    static std::string Load(std::vector<T>& out, const void* json, LoadContext& ctx) {
        size_t n = 0;
        if (std::string err = FieldJson::ArraySize(json, n, Name()); !err.empty()) return err;
        out.clear();
        out.resize(n);  // never resized again: deferred references point into the elements
        for (size_t i = 0; i < n; ++i) {
            std::string err = ctx.Element(i, [&] {
                if constexpr (std::is_same_v<T, bool>) {
                    bool value = false;
                    std::string e = FieldTraits<bool>::Load(value, FieldJson::ArrayElement(json, i), ctx);
                    out[i] = value;
                    return e;
                } else {
                    return FieldTraits<T>::Load(out[i], FieldJson::ArrayElement(json, i), ctx);
                }
            });
            if (!err.empty()) return err;
        }
        return {};
    }
    static void Remap(std::vector<T>& list, const ObjectRemap& remap) requires requires(T& t) {
        FieldTraits<T>::Remap(t, remap);
    }
    {
        for (T& t : list) FieldTraits<T>::Remap(t, remap);
    }
};

/// An enum spelled by the names given to `RegisterEnum`.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return EnumNames<E>::TypeName(); }
    static std::string Load(E& out, const void* json, LoadContext&) {
        std::string name;
        if (std::string err = FieldJson::ReadString(json, name, Name()); !err.empty()) return err;
        std::string known;
        for (auto& [n, v] : EnumNames<E>::Values()) {
            if (n == name) {
                out = v;
                return {};
            }
            known += known.empty() ? n : ", " + n;
        }
        return "unknown " + Name() + " '" + name + "' (expected one of: " + known + ")";
    }
};

/// A reference to an object of the same file, by path; to a component: the first of that type.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Name() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "object reference";
        else
            return "reference to " + ComponentTypeName(typeid(T));
    }
    static std::string Load(Ref<T>& out, const void* json, LoadContext& ctx) {
        out.reset();
        if (FieldJson::IsNull(json)) return {};
        std::string path;
        if (std::string err = FieldJson::ReadString(json, path, "object path"); !err.empty()) return err;
        if (path.empty()) return "empty object path (use null for no reference)";
        ctx.DeferObject(path, [&out, path](GameObject& g) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = &g;
            } else {
                T* c = g.GetComponent<T>();
                if (!c)
                    return "unresolved reference '" + path + "': it has no " + ComponentTypeName(typeid(T));
                out = c;
            }
            return {};
        });
        return {};
    }
    static void Remap(Ref<T>& ref, const ObjectRemap& remap) {
        if (T* t = ref.get()) ref = dynamic_cast<T*>(remap(t));
    }
};

/// A named asset of any kind that Resources can load (sprites, prefabs, clips, controllers, fonts).
template <class A>
struct FieldTraits<const A*, std::enable_if_t<!std::is_base_of_v<Object, A>>> {
    static std::string Name() { return AssetKindName<A>(); }
    static std::string Load(const A*& out, const void* json, LoadContext& ctx) {
        out = nullptr;
        if (FieldJson::IsNull(json)) return {};
        std::string name;
        if (std::string err = FieldJson::ReadString(json, name, Name() + " name"); !err.empty()) return err;
        if (ctx.validating()) return {};  // assets load on the main thread only
        std::string why;
        out = Resources::Get<A>(name, &why);
        if (!out) return "missing " + Name() + " '" + name + "': " + why;
        return {};
    }
};

}  // namespace engine
