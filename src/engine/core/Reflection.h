#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Object.h"
#include "engine/core/Range.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

/// The fixed argument of a bound call (trigger zones, buttons, animation events).
struct CallArgument {
    enum class Kind { None, Int, Float, String, Bool, Object };
    Kind kind = Kind::None;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool boolValue = false;
    Ref<GameObject> objectValue;

    static CallArgument None() { return {}; }
    static CallArgument Int(int v) {
        CallArgument a;
        a.kind = Kind::Int;
        a.intValue = v;
        return a;
    }
    static CallArgument Float(float v) {
        CallArgument a;
        a.kind = Kind::Float;
        a.floatValue = v;
        return a;
    }
    static CallArgument String(std::string v) {
        CallArgument a;
        a.kind = Kind::String;
        a.stringValue = std::move(v);
        return a;
    }
    static CallArgument Bool(bool v) {
        CallArgument a;
        a.kind = Kind::Bool;
        a.boolValue = v;
        return a;
    }
    static CallArgument Object(GameObject* v) {
        CallArgument a;
        a.kind = Kind::Object;
        a.objectValue = v;
        return a;
    }
};

const char* ToString(CallArgument::Kind k);

/// A public operation of a component type, callable by name from content.
struct MethodInfo {
    std::string name;
    CallArgument::Kind argument = CallArgument::Kind::None;
    std::function<void(Component&, const CallArgument&)> call;
};

/// Maps an object or component of a cloned hierarchy to its counterpart in the clone; objects
/// outside the hierarchy map to themselves, parts that were not cloned to null.
using ObjectRemap = std::function<Object*(Object*)>;

/// A designer field of a component type, loadable from scene files.
struct FieldInfo {
    std::string name;
    std::string typeName;
    /// Reads the JSON value (an `nlohmann::ordered_json`) into the component; returns an error
    /// text, empty on success. Reference fields register a deferred resolution in the context.
    std::function<std::string(Component&, const void* json, LoadContext&)> load;
    /// Checks a JSON value without a component, objects or assets (a validating context). Safe off
    /// the main thread while nobody registers types.
    std::function<std::string(const void* json, LoadContext&)> validate;
    /// Copies the field from one component to another of the same type (Instantiate of a live object).
    std::function<void(const Component& from, Component& to)> copy;
    /// Re-points references held by the field after a copy; null for fields that hold none.
    std::function<void(Component&, const ObjectRemap&)> remap;
};

/// A registered component type: its name, factory, fields and operations.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const TypeInfo* base = nullptr;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
};

/// How a member of type M is read from a scene file: `static std::string Name()` and
/// `static std::string Load(M&, const void* json, LoadContext&)`, optionally
/// `static void Remap(M&, const ObjectRemap&)` for kinds that hold references. The specialisations
/// for every field kind the game uses live in "engine/core/FieldTraits.h"; include it where a type's
/// fields are registered.
template <class M, class Enable = void>
struct FieldTraits;

/// All component types by name. One explicit registration function per layer fills it
/// (`engine::RegisterEngineComponents`, `game::RegisterComponents`), no static initialisers.
class TypeRegistry {
public:
    /// The process-wide registry.
    static TypeRegistry& Global();

    /// Registers T under `name` (the name used in scene files); T must be default-constructible.
    /// A name registered twice, or a field or operation named twice on one type, is a programming
    /// error: it is logged and ends the program at start-up. Register everything before loading
    /// scenes: a background load reads the registry.
    template <class T>
    TypeBuilder<T> Register(std::string name);
    /// Registers T under `name` and lets `static void T::Reflect(TypeBuilder<T>&)` declare its fields
    /// and operations: one line per type in a module's registration list.
    template <class T>
    void Add(std::string name);
    /// Runs `registerTypes` the first time module `name` is registered with this registry and does
    /// nothing later, so every entry point (the game, tools, each test) may ask for the modules it
    /// needs without registering a type twice. True when it ran.
    bool RegisterModule(std::string_view name, const std::function<void(TypeRegistry&)>& registerTypes);
    /// True once module `name` has been registered.
    bool HasModule(std::string_view name) const;
    const TypeInfo* Find(std::string_view name) const;
    /// The registered entry for the C++ type `type`, or null.
    const TypeInfo* FindByType(std::type_index type) const;
    /// The most derived registered type of a live component, or null.
    const TypeInfo* TypeOf(const Component& c) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    /// Creates a registered component on `obj` (Awake runs per the usual rules).
    Component* AddComponent(GameObject& obj, const TypeInfo& type) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<std::string> modules_;
};

namespace detail {
/// Logs "<what> '<name>' of '<type>' is registered twice" and ends the program.
[[noreturn]] void RegisteredTwice(std::string_view type, std::string_view what, std::string_view name);
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    /// A builder filling `info`, an entry of `registry` (where `base` looks up names).
    TypeBuilder(TypeInfo& info, const TypeRegistry& registry) : info_(info), registry_(registry) {}

    /// A designer field, named as in scene files. The member may belong to a base class of T.
    /// Its numbers take the default range of their kind (see `Range`).
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, M B::*member) {
        return AddField(std::move(name), member, std::optional<Range>());
    }
    /// A designer field whose numbers (every element and component) must lie within `range`.
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, M B::*member, Range range) {
        return AddField(std::move(name), member, std::optional<Range>(range));
    }

    /// A public operation without argument.

    TypeBuilder& method(std::string name, void (T::*fn)()) {
        return Add(std::move(name), CallArgument::Kind::None,
                   [fn](Component& c, const CallArgument&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& method(std::string name, void (T::*fn)(int)) {
        return Add(std::move(name), CallArgument::Kind::Int,
                   [fn](Component& c, const CallArgument& a) { (static_cast<T&>(c).*fn)(a.intValue); });
    }
    TypeBuilder& method(std::string name, void (T::*fn)(float)) {
        return Add(std::move(name), CallArgument::Kind::Float,
                   [fn](Component& c, const CallArgument& a) { (static_cast<T&>(c).*fn)(a.floatValue); });
    }
    TypeBuilder& method(std::string name, void (T::*fn)(bool)) {
        return Add(std::move(name), CallArgument::Kind::Bool,
                   [fn](Component& c, const CallArgument& a) { (static_cast<T&>(c).*fn)(a.boolValue); });
    }
    TypeBuilder& method(std::string name, void (T::*fn)(const std::string&)) {
        return Add(std::move(name), CallArgument::Kind::String,
                   [fn](Component& c, const CallArgument& a) { (static_cast<T&>(c).*fn)(a.stringValue); });
    }
    TypeBuilder& method(std::string name, void (T::*fn)(GameObject*)) {
        return Add(std::move(name), CallArgument::Kind::Object, [fn](Component& c, const CallArgument& a) {
            (static_cast<T&>(c).*fn)(a.objectValue.get());
        });
    }
    /// Any callable taking (T&, const CallArgument&), for operations with other shapes.
    TypeBuilder& method(std::string name, CallArgument::Kind kind,
                        std::function<void(T&, const CallArgument&)> fn) {
        return Add(std::move(name), kind,
                   [fn = std::move(fn)](Component& c, const CallArgument& a) { fn(static_cast<T&>(c), a); });
    }
    /// Declares that T derives from a type already registered in the same registry: its fields and
    /// operations apply too.
    TypeBuilder& base(std::string_view baseName);

    TypeInfo& info() { return info_; }

private:
    template <class M, class B>
    TypeBuilder& AddField(std::string name, M B::*member, std::optional<Range> range) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<M>::Name();
        f.load = [member, range](Component& c, const void* json, LoadContext& ctx) {
            return ctx.WithRange(range ? &*range : nullptr,
                                 [&] { return FieldTraits<M>::Load(static_cast<T&>(c).*member, json, ctx); });
        };
        f.validate = [range](const void* json, LoadContext& ctx) -> std::string {
            if constexpr (std::is_default_constructible_v<M>) {
                M scratch{};
                return ctx.WithRange(range ? &*range : nullptr,
                                     [&] { return FieldTraits<M>::Load(scratch, json, ctx); });
            } else {
                return {};
            }
        };
        f.copy = [member](const Component& from, Component& to) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        if constexpr (requires(M & m, const ObjectRemap& r) { FieldTraits<M>::Remap(m, r); }) {
            f.remap = [member](Component& c, const ObjectRemap& r) {
                FieldTraits<M>::Remap(static_cast<T&>(c).*member, r);
            };
        }
        for (const FieldInfo& existing : info_.fields)
            if (existing.name == f.name) detail::RegisteredTwice(info_.name, "field", f.name);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& Add(std::string name, CallArgument::Kind kind,
                     std::function<void(Component&, const CallArgument&)> fn) {
        for (const MethodInfo& existing : info_.methods)
            if (existing.name == name) detail::RegisteredTwice(info_.name, "operation", name);
        info_.methods.push_back({std::move(name), kind, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
    const TypeRegistry& registry_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    if (Find(name)) detail::RegisteredTwice(name, "component type", name);
    types_.push_back(std::make_unique<TypeInfo>());
    TypeInfo* info = types_.back().get();
    info->name = std::move(name);
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(*info, *this);
}

template <class T>
void TypeRegistry::Add(std::string name) {
    TypeBuilder<T> builder = Register<T>(std::move(name));
    T::Reflect(builder);
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::base(std::string_view baseName) {
    info_.base = registry_.Find(baseName);
    return *this;
}

/// The operation `InvokeOperation` would call on `target` for "Component.Operation" or a bare
/// "Operation", and the component that has it; null when none of its components has it.
const MethodInfo* FindOperationOn(const GameObject& target, std::string_view operation,
                                  Component** component = nullptr);

/// Calls the registered operation `operation` on `target`. The name is "Component.Operation" or a
/// bare "Operation" (first component of the object that has it). Returns false, with a log line,
/// when no such operation exists or the argument kind does not match.
bool InvokeOperation(GameObject& target, std::string_view operation, const CallArgument& arg);

/// Looks up an operation without calling it: the type and method, or nulls. `componentName` may be empty.
const MethodInfo* FindOperation(std::string_view componentName, std::string_view methodName,
                                const TypeInfo** typeOut = nullptr);

/// One bound call of a call list: a target object, "Component.Operation", a fixed argument.
struct Call {
    Ref<GameObject> target;
    std::string operation;
    CallArgument argument;
};

/// A list of bound calls run in order (button clicks, trigger zones). Missing targets are skipped.
struct CallList {
    std::vector<Call> calls;
    void Invoke() const;
    bool empty() const { return calls.empty(); }
};

}  // namespace engine
