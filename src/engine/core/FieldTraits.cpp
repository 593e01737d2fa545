/*
 * Turns JSON values from content files into typed fields, checking type and range and reporting
 * trouble as text: an empty string means success, anything else is the message to pass up. The
 * FieldTraits loaders rest on shared readers for numbers, number lists and calls, and the
 * LoadContext that travels with them supplies the field's range and wraps nested members and
 * elements. References to game objects cannot be set while reading, so they are handed to
 * DeferObject as callbacks that write into the loaded Call later. Those Call objects must
 * therefore stay where they are until the callbacks have run.
 */
#include "engine/core/FieldTraits.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/ContentReader.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// The cast is unchecked, so the pointer must be non-null and point to an ordered_json, the same
// type that every caller here passes. Functions that accept null test for it before coming here.
const Json& J(const void* json) {
    return *static_cast<const Json*>(json);
}

// A float within the field's declared range, or the world range (see Range).
std::string ReadNumber(const Json& j, float& out, std::string_view expected, const LoadContext& ctx) {
    // Integers pass too, so 2 is as good as 2.5 for a float.
    if (!j.is_number()) return FieldJson::WrongType(&j, expected);
    double v = j.get<double>();
    const Range range = ctx.range() ? *ctx.range() : Range::World();
    // Tested as a double, before narrowing, so a value too large for the range never reaches the
    // float cast. On refusal `out` keeps its old value.
    if (!range.Contains(v)) return range.Refusal(v);
    out = static_cast<float>(v);
    return {};
}

// Any 32-bit integer, or one within the field's declared range.
std::string ReadInteger(const Json& j, int& out, std::string_view expected, const LoadContext& ctx) {
    if (!j.is_number_integer()) return FieldJson::WrongType(&j, expected);
    constexpr Range kInt = Range::Between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    const Range range = ctx.range() ? *ctx.range() : kInt;
    // Unsigned values are read as uint64_t because going through int64_t could wrap:
    // 18446744073709551615 would turn into -1 and pass the range test. Rounding in the double does
    // no harm, since every 32-bit integer is exact in it.
    double v = j.is_number_unsigned() ? static_cast<double>(j.get<uint64_t>())
                                      : static_cast<double>(j.get<int64_t>());
    // The second test matters when a declared range is wider than int: 3000000000 may lie inside
    // such a range but must not reach the cast below.
    if (!range.Contains(v) || !kInt.Contains(v)) return range.Refusal(v);
    out = j.is_number_unsigned() ? static_cast<int>(j.get<uint64_t>()) : static_cast<int>(j.get<int64_t>());
    return {};
}

// Reads 2..max numbers of an array into `dst`.
std::string ReadComponents(const Json& j, float* dst, size_t minCount, size_t maxCount, std::string_view what,
                           LoadContext& ctx) {
    if (!j.is_array()) return FieldJson::WrongType(&j, what);
    // The size is checked before anything is written, which keeps the loop inside `dst`; callers
    // must provide room for `maxCount` floats.
    if (j.size() < minCount || j.size() > maxCount)
        return "wrong type: expected " + std::string(what) + ", got a list of " + std::to_string(j.size());
    // Entries beyond the list's length are left alone, so the caller's initial values act as
    // defaults. An error midway leaves `dst` partly filled, which is why callers pass a local
    // array and copy it to the field only on success.
    for (size_t i = 0; i < j.size(); ++i) {
        std::string err = ctx.Element(i, [&] { return ReadNumber(j[i], dst[i], "number", ctx); });
        if (!err.empty()) return err;
    }
    return {};
}

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Matches against ToString, so files use the same spelling as the messages. An unknown name also
// returns None, hence callers must look at `ok` to tell it from a real "none".
CallArgument::Kind KindByName(std::string_view n, bool& ok) {
    ok = true;
    for (auto k : {CallArgument::Kind::None, CallArgument::Kind::Int, CallArgument::Kind::Float,
                   CallArgument::Kind::String, CallArgument::Kind::Bool, CallArgument::Kind::Object})
        if (n == ToString(k)) return k;
    ok = false;
    return CallArgument::Kind::None;
}

// Reads the fixed argument of a call for an operation that takes `kind`.
std::string ReadArgument(const Json* arg, CallArgument::Kind kind, const std::string& op, Call& call,
                         LoadContext& ctx) {
    auto takes = [&](const char* got) {
        return "operation '" + op + "' takes " + ToString(kind) + ", got " + got;
    };
    // A missing "arg" and an explicit null are treated alike.
    bool absent = !arg || arg->is_null();
    // Clears whatever the call held before, then records the kind even when no value follows; the
    // deferred target check in LoadCall compares against it.
    call.argument = CallArgument::None();
    call.argument.kind = kind;
    // This first switch settles the two kinds that may go without a value; the remaining kinds
    // share the absence test after it.
    switch (kind) {
        case CallArgument::Kind::None:
            if (!absent) return "operation '" + op + "' takes no argument, got " + FieldJson::TypeName(arg);
            return {};
        case CallArgument::Kind::Object:
            if (absent) return {};  // a null object argument is allowed
            if (!arg->is_string()) return takes(arg->type_name());
            if (arg->get_ref<const std::string&>().empty())
                return "empty object path (use null for no object)";
            // Only the path is known now. The callback holds `call` by reference and fills in the
            // object once it is resolved, so until then objectValue stays empty.
            ctx.DeferObject(arg->get<std::string>(), [&call](GameObject& g) {
                call.argument.objectValue = &g;
                return std::string();
            });
            return {};
        default:
            break;
    }
    if (absent) return takes("no argument");
    switch (kind) {
        case CallArgument::Kind::Int:
            // 2.0 counts as a float here and is refused for an int operation, with "got float"
            // rather than the JSON library's vaguer "number".
            if (!arg->is_number_integer()) return takes(arg->is_number() ? "float" : arg->type_name());
            return ReadInteger(*arg, call.argument.intValue, "int", ctx);
        case CallArgument::Kind::Float:
            if (!arg->is_number()) return takes(arg->type_name());
            return ReadNumber(*arg, call.argument.floatValue, "float", ctx);
        case CallArgument::Kind::Bool:
            if (!arg->is_boolean()) return takes(arg->type_name());
            call.argument.boolValue = arg->get<bool>();
            return {};
        case CallArgument::Kind::String:
            if (!arg->is_string()) return takes(arg->type_name());
            call.argument.stringValue = arg->get<std::string>();
            return {};
        default:
            return {};
    }
}

// Reads one call in two stages: names, operation and argument are checked at once, while the
// target object is looked up in a deferred callback that repeats the operation check on the real
// object.
std::string LoadCall(const Json& j, Call& call, LoadContext& ctx) {
    if (!j.is_object()) return FieldJson::WrongType(&j, "call {\"target\", \"call\", \"arg\"}");
    // Unknown keys are refused first, so a misspelt optional key such as "args" is reported
    // instead of being silently ignored.
    for (auto& item : j.items()) {
        const std::string& key = item.key();  // a plain reference: lambdas may capture it
        if (key != "target" && key != "call" && key != "arg" && key != "argType")
            return ctx.Member(key, [&] {
                return "unknown key '" + key + "' in a call (expected target, call, arg, argType)";
            });
    }
    // Both keys must be known to exist before the lookups below, because operator[] on a const
    // JSON object may not be used with a missing key.
    if (!j.contains("target")) return "call without \"target\"";
    if (!j.contains("call")) return "call without \"call\"";
    std::string target, op;
    if (std::string err =
            ctx.Member("target", [&] { return FieldJson::ReadString(&j["target"], target, "object path"); });
        !err.empty())
        return err;
    if (std::string err = ctx.Member(
            "call", [&] { return FieldJson::ReadString(&j["call"], op, "\"Component.Operation\""); });
        !err.empty())
        return err;
    call.target.reset();
    call.operation = op;

    std::string_view comp, method = op;
    // Splits at the last dot: "Door.Open" gives component "Door" and method "Open". Without a dot
    // the component stays empty and the whole text is the method. Both views point into `op`,
    // which must stay unchanged while they are used.
    if (size_t dot = op.rfind('.'); dot != std::string::npos) {
        comp = std::string_view(op).substr(0, dot);
        method = std::string_view(op).substr(dot + 1);
    }
    // A name ending in a dot leaves an empty method, which is reported as an unknown operation
    // without a lookup.
    const MethodInfo* m = method.empty() ? nullptr : FindOperation(comp, method);
    if (!m) return ctx.Member("call", [&] { return "unknown operation '" + op + "'"; });
    CallArgument::Kind kind = m->argument;

    // "argType" never selects the kind; it is only compared with what the operation takes, so a
    // file that disagrees with the code fails to load.
    if (j.contains("argType")) {
        std::string err = ctx.Member("argType", [&]() -> std::string {
            std::string name;
            if (std::string e = FieldJson::ReadString(&j["argType"], name, "argument kind"); !e.empty())
                return e;
            bool ok = false;
            CallArgument::Kind declared = KindByName(name, ok);
            if (!ok)
                return "unknown argType '" + name + "' (expected none, int, float, string, bool, object)";
            if (declared != kind)
                return "operation '" + op + "' takes " + ToString(kind) + ", got argType " + name;
            return {};
        });
        if (!err.empty()) return err;
    }
    const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    std::string err = arg ? ctx.Member("arg", [&] { return ReadArgument(arg, kind, op, call, ctx); })
                          : ReadArgument(nullptr, kind, op, call, ctx);
    if (!err.empty()) return err;

    if (target.empty()) return ctx.Member("target", [] { return std::string("empty object path"); });
    ctx.Member("target", [&] {
        // `target` is captured by copy because the local is gone when the callback runs; `call` is
        // captured by reference because it receives the result.
        ctx.DeferObject(target, [&call, target](GameObject& g) -> std::string {
            // The earlier lookup went by name alone. The object's own operation must exist and
            // take the same kind, since the argument has already been read as that kind.
            const MethodInfo* found = FindOperationOn(g, call.operation);
            if (!found) return "unknown operation '" + call.operation + "' on '" + target + "'";
            if (found->argument != call.argument.kind)
                return "operation '" + call.operation + "' on '" + target + "' takes " +
                       ToString(found->argument) + ", got " + ToString(call.argument.kind);
            call.target = &g;
            return std::string();
        });
        return std::string();
    });
    return {};
}
}  // namespace

// ---- FieldJson -----------------------------------------------------------------------------------

const char* FieldJson::TypeName(const void* json) {
    return json ? J(json).type_name() : "nothing";
}
bool FieldJson::IsNull(const void* json) {
    return !json || J(json).is_null();
}
std::string FieldJson::WrongType(const void* json, std::string_view expected) {
    return "wrong type: expected " + std::string(expected) + ", got " + TypeName(json);
}
std::string FieldJson::ReadString(const void* json, std::string& out, std::string_view expected) {
    if (!json || !J(json).is_string()) return WrongType(json, expected);
    out = J(json).get<std::string>();
    return {};
}
std::string FieldJson::ArraySize(const void* json, size_t& size, std::string_view expected) {
    if (!json || !J(json).is_array()) return WrongType(json, expected);
    size = J(json).size();
    return {};
}
// Does no bounds check. The result points into the parsed document and is valid only as long as
// that is.
const void* FieldJson::ArrayElement(const void* json, size_t index) {
    return &J(json)[index];
}

std::string ComponentTypeName(std::type_index type) {
    if (const TypeInfo* t = TypeRegistry::Global().FindByType(type)) return t->name;
    return "component of the wanted type";
}

// ---- simple kinds --------------------------------------------------------------------------------

std::string FieldTraits<bool>::Load(bool& out, const void* json, LoadContext&) {
    if (!J(json).is_boolean()) return FieldJson::WrongType(json, "bool");
    out = J(json).get<bool>();
    return {};
}

std::string FieldTraits<int>::Load(int& out, const void* json, LoadContext& ctx) {
    const Json& j = J(json);
    // Handled apart from other wrong types so that the message shows the value: 2.5 gives "got
    // number 2.5". A whole float such as 3.0 is refused as well.
    if (j.is_number_float()) return "wrong type: expected int, got number " + j.dump();
    return ReadInteger(j, out, "int", ctx);
}

std::string FieldTraits<float>::Load(float& out, const void* json, LoadContext& ctx) {
    return ReadNumber(J(json), out, "float", ctx);
}

std::string FieldTraits<std::string>::Load(std::string& out, const void* json, LoadContext&) {
    return FieldJson::ReadString(json, out, "string");
}

std::string FieldTraits<Vec2>::Load(Vec2& out, const void* json, LoadContext& ctx) {
    float v[2] = {0, 0};
    if (std::string err = ReadComponents(J(json), v, 2, 2, "Vec2 [x, y]", ctx); !err.empty()) return err;
    out = {v[0], v[1]};
    return {};
}

std::string FieldTraits<Vec3>::Load(Vec3& out, const void* json, LoadContext& ctx) {
    float v[3] = {0, 0, 0};
    // With two numbers z keeps its initial 0, so [3, 4] loads as (3, 4, 0).
    if (std::string err = ReadComponents(J(json), v, 2, 3, "Vec3 [x, y] or [x, y, z]", ctx); !err.empty())
        return err;
    out = {v[0], v[1], v[2]};
    return {};
}

std::string FieldTraits<Color>::Load(Color& out, const void* json, LoadContext& ctx) {
    const Json& j = J(json);
    constexpr const char* kWhat = "Color [r, g, b, a] or \"#rrggbb[aa]\"";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return "bad colour '" + s + "' (expected \"#rrggbb\" or \"#rrggbbaa\")";
        // Alpha starts at 1, so "#rrggbb" is opaque.
        float ch[4] = {1, 1, 1, 1};
        // Each step takes the digit pair after position i, skipping the '#'. For "#ff8000", i = 0,
        // 2, 4 give 255, 128 and 0, stored as 1, about 0.502 and 0; nine characters add i = 6 for
        // alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) return "bad colour '" + s + "' (expected hexadecimal digits)";
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return {};
    }
    float ch[4] = {1, 1, 1, 1};
    if (std::string err = ReadComponents(j, ch, 3, 4, kWhat, ctx); !err.empty()) return err;
    // Channels must lie in 0..1 even if the range applied by ReadComponents is wider.
    for (size_t i = 0; i < j.size(); ++i)
        if (ch[i] < 0 || ch[i] > 1)
            return ctx.Element(i, [] { return std::string("colour channel outside 0..1"); });
    out = {ch[0], ch[1], ch[2], ch[3]};
    return {};
}

// ---- call lists ----------------------------------------------------------------------------------

std::string FieldTraits<CallList>::Load(CallList& out, const void* json, LoadContext& ctx) {
    const Json& j = J(json);
    if (!j.is_array())
        return FieldJson::WrongType(json, "call list [ {\"target\", \"call\", \"arg\"}, ... ]");
    // Clearing before the resize makes every entry a fresh Call, with nothing left over from an
    // earlier load.
    out.calls.clear();
    out.calls.resize(j.size());  // fixed from here on: deferred references point into the calls
    for (size_t i = 0; i < j.size(); ++i) {
        std::string err = ctx.Element(i, [&] { return LoadCall(j[i], out.calls[i], ctx); });
        if (!err.empty()) return err;
    }
    return {};
}

// Points the calls at the counterparts that `remap` returns for their objects. Empty references
// are skipped, and a result that is null or no GameObject is stored as null.
void FieldTraits<CallList>::Remap(CallList& list, const ObjectRemap& remap) {
    for (Call& c : list.calls) {
        if (GameObject* g = c.target.get()) c.target = dynamic_cast<GameObject*>(remap(g));
        if (GameObject* g = c.argument.objectValue.get())
            c.argument.objectValue = dynamic_cast<GameObject*>(remap(g));
    }
}

}  // namespace engine
