/*
 * Finds component types, fields and operations by name, and calls operations that content refers
 * to as text. The registry owns the type entries, and a type's lookups continue along its base
 * chain. A call list resolves each target, picks the component and method on it, checks the
 * argument kind and then runs the stored callable. Types must be registered before anything looks
 * them up.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

const char* ToString(CallArgument::Kind k) {
    switch (k) {
        case CallArgument::Kind::None:
            return "none";
        case CallArgument::Kind::Int:
            return "int";
        case CallArgument::Kind::Float:
            return "float";
        case CallArgument::Kind::String:
            return "string";
        case CallArgument::Kind::Bool:
            return "bool";
        case CallArgument::Kind::Object:
            return "object";
    }
    return "?";
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

namespace detail {
// The type name appears in the message only for fields and operations; for a component type, the
// name alone identifies the clash.
void RegisteredTwice(std::string_view type, std::string_view what, std::string_view name) {
    std::string text = what == "component type"
                           ? "component type '" + std::string(name) + "' is registered twice"
                           : std::string(what) + " '" + std::string(name) + "' of component type '" +
                                 std::string(type) + "' is registered twice";
    Log::Error(text);
    // A fault of the registration lists: it must reach the terminal whatever the log does.
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}
}  // namespace detail

bool TypeRegistry::RegisterModule(std::string_view name,
                                  const std::function<void(TypeRegistry&)>& registerTypes) {
    if (HasModule(name)) return false;
    // Recorded before the callback runs, so a nested request for the same module returns false
    // instead of registering its types again.
    modules_.emplace_back(name);
    registerTypes(*this);
    return true;
}

bool TypeRegistry::HasModule(std::string_view name) const {
    return std::find(modules_.begin(), modules_.end(), name) != modules_.end();
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

// Prefers the entry stamped by AddComponent. Otherwise it compares the exact dynamic type, so an
// unregistered subclass of a registered type gives null.
const TypeInfo* TypeRegistry::TypeOf(const Component& c) const {
    if (c.typeInfo()) return c.typeInfo();
    std::type_index id(typeid(c));
    for (auto& t : types_)
        if (t->type == id) return t.get();
    return nullptr;
}

Component* TypeRegistry::AddComponent(GameObject& obj, const TypeInfo& type) const {
    std::unique_ptr<Component> c = type.create();
    // Stamped before attaching, so TypeOf already answers for code that runs during the attach.
    // Only the address is kept, so the entry must outlive the component.
    c->typeInfo_ = &type;
    return obj.AttachComponent(std::move(c));
}

// With an empty component name, the first type in registration order that has or inherits the
// method wins. A given name must match exactly; unlike FindOperationOn, a base's name does not
// select its derived types.
const MethodInfo* FindOperation(std::string_view componentName, std::string_view methodName,
                                const TypeInfo** typeOut) {
    for (auto& t : TypeRegistry::Global().types()) {
        if (!componentName.empty() && t->name != componentName) continue;
        if (const MethodInfo* m = t->FindMethod(methodName)) {
            if (typeOut) *typeOut = t.get();
            return m;
        }
    }
    return nullptr;
}

const MethodInfo* FindOperationOn(const GameObject& target, std::string_view operation,
                                  Component** component) {
    std::string_view comp, method = operation;
    // Splits at the last dot: "Door.Open" gives component "Door" and method "Open", while a bare
    // "Open" leaves comp empty and lets any component match.
    if (size_t dot = operation.rfind('.'); dot != std::string_view::npos) {
        comp = operation.substr(0, dot);
        method = operation.substr(dot + 1);
    }
    const TypeRegistry& reg = TypeRegistry::Global();
    for (auto& c : target.components()) {
        if (c->destroyRequested()) continue;
        const TypeInfo* t = reg.TypeOf(*c);
        if (!t) continue;
        if (!comp.empty()) {
            bool match = false;
            // A base type's name also selects a derived component. The method is still looked up
            // from the derived type, so its own version comes first.
            for (const TypeInfo* b = t; b && !match; b = b->base) match = b->name == comp;
            if (!match) continue;
        }
        if (const MethodInfo* m = t->FindMethod(method)) {
            if (component) *component = c.get();
            return m;
        }
    }
    return nullptr;
}

bool InvokeOperation(GameObject& target, std::string_view operation, const CallArgument& arg) {
    Component* c = nullptr;
    const MethodInfo* m = FindOperationOn(target, operation, &c);
    if (!m) {
        Log::Error("no operation " + std::string(operation) + " on '" + target.name() + "'");
        return false;
    }
    // An operation without a parameter accepts and ignores any argument. Otherwise kinds must be
    // equal with no conversion: an int passed to a float operation is logged and refused.
    if (m->argument != arg.kind && m->argument != CallArgument::Kind::None) {
        Log::Error("operation " + std::string(operation) + " on '" + target.name() + "' takes " +
                   ToString(m->argument) + ", got " + ToString(arg.kind));
        return false;
    }
    m->call(*c, arg);
    return true;
}

void CallList::Invoke() const {
    // Each target is resolved just before its call, so one destroyed by an earlier call is
    // skipped. The result is ignored, so a refused call does not stop the later ones.
    for (const Call& c : calls)
        if (GameObject* g = c.target.get()) InvokeOperation(*g, c.operation, c.argument);
}

}  // namespace engine
