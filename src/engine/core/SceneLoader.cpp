/*
 * Turns JSON scene and prefab text into checked SceneData, and SceneData into game objects. Read
 * parses the text, offers a scene to the registered formats, and otherwise runs a Reader, which
 * checks values through a LoadContext in Validate mode. A Builder then walks the data depth first,
 * creating an object, its components and its children, and opening prefabs as it meets them.
 * References are resolved in one pass once the objects exist, so Resolve has to follow the last
 * Object call. Reader and Builder keep their first error and unwind by returning false or null.
 */
#include "engine/core/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "engine/core/ContentReader.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneFormat.h"

namespace engine {
namespace {
using Json = SceneData::Json;

// The context goes after the problem, so a message still starts with file and path. It stays empty
// for values that do not come through a prefab placement.
std::string Message(const std::string& file, const std::string& path, const std::string& problem,
                    const std::string& context = {}) {
    return ContentReader::Message(file, path, problem) + context;
}

std::string List(std::initializer_list<std::string_view> names) {
    std::string s;
    for (auto n : names) s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// ---- reading and checking ------------------------------------------------------------------------

class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)), ctx_(LoadContext::Mode::Validate) {}

    std::string error;

    bool Scene(const Json& j, SceneData& out) {
        if (!j.is_object()) return Fail("", FieldJson::WrongType(&j, "a scene {\"objects\": [...]}"));
        // The loop refuses any key but "objects" without requiring that one, so {} reads as a
        // scene with no objects.
        for (auto& [key, value] : j.items()) {
            std::string path = "/" + LoadContext::EscapePointer(key);
            if (key != "objects") return Fail(path, "unknown key '" + key + "' (expected objects)");
            if (!value.is_array()) return Fail(path, FieldJson::WrongType(&value, "a list of objects"));
            // Sized before the loop, so the reference handed to Object stays valid while the list
            // fills, and /objects/2 in a message is objects[2].
            out.objects.resize(value.size());
            for (size_t i = 0; i < value.size(); ++i)
                if (!Object(value[i], path + "/" + std::to_string(i), out.objects[i])) return false;
        }
        return true;
    }

    // Calls itself for "children". The optional members are emplaced only when their key is
    // present, which lets the builder tell "not given" from a default and leave a prefab's value
    // alone.
    bool Object(const Json& j, const std::string& path, SceneData::Object& out) {
        out.path = path;
        if (!j.is_object())
            return Fail(path, FieldJson::WrongType(&j, "an object {\"name\", \"components\", ...}"));
        // Settled before the loop because it decides which keys are allowed, and "components" may
        // come up before "prefab". In an instance "components" falls through to the unknown-key
        // error, as "overrides" does in a plain object.
        bool instance = j.contains("prefab");
        for (auto& [key, value] : j.items()) {
            std::string at = path + "/" + LoadContext::EscapePointer(key);
            if (key == "name") {
                if (!Value(value, at, out.name.emplace())) return false;
            } else if (key == "tag") {
                if (!Value(value, at, out.tag.emplace())) return false;
                if (out.tag->empty()) return Fail(at, "empty tag");
            } else if (key == "layer") {
                if (!Layer(value, at, out.layer.emplace())) return false;
            } else if (key == "active") {
                if (!Value(value, at, out.active.emplace())) return false;
            } else if (key == "transform") {
                if (!Transform(value, at, out)) return false;
            } else if (key == "children") {
                if (!value.is_array()) return Fail(at, FieldJson::WrongType(&value, "a list of objects"));
                out.children.resize(value.size());
                for (size_t i = 0; i < value.size(); ++i)
                    if (!Object(value[i], at + "/" + std::to_string(i), out.children[i])) return false;
            } else if (key == "components" && !instance) {
                if (!value.is_array()) return Fail(at, FieldJson::WrongType(&value, "a list of components"));
                out.components.resize(value.size());
                for (size_t i = 0; i < value.size(); ++i)
                    if (!Component(value[i], at + "/" + std::to_string(i), out.components[i])) return false;
            } else if (key == "prefab") {
                if (!Value(value, at, out.prefab)) return false;
                if (out.prefab.empty()) return Fail(at, "empty prefab name");
            } else if (key == "overrides" && instance) {
                if (!Overrides(value, at, out)) return false;
            } else if (key == "position") {
                // Whichever of the two spellings is met second is refused, here or in Transform,
                // so the order of the keys cannot decide the position.
                if (out.position) return Fail(at, "position given twice (here and in \"transform\")");
                if (!Value(value, at, out.position.emplace())) return false;
            } else if (instance) {
                return Fail(at, "unknown key '" + key + "' in a prefab instance (expected " +
                                    List({"prefab", "name", "tag", "layer", "active", "transform", "position",
                                          "overrides", "children"}) +
                                    ")");
            } else {
                return Fail(at, "unknown key '" + key + "' (expected " +
                                    List({"name", "tag", "layer", "active", "transform", "position",
                                          "components", "children", "prefab"}) +
                                    ")");
            }
        }
        return true;
    }

private:
    bool Fail(const std::string& path, const std::string& problem) {
        // The innermost failure reports first. Callers further up only pass the false along, so
        // they cannot replace its message with a vaguer one.
        if (error.empty()) error = Message(file_, path, problem);
        return false;
    }

    template <class M>
    bool Value(const Json& j, const std::string& path, M& out) {
        // The context carries the location of the value being checked and is shared by all checks
        // of this reader, so it has to be set before each Load. If the check leaves an errorPath,
        // that path is reported in place of the value's own.
        ctx_.SetLocation(file_, path, {}, nullptr);
        std::string err = FieldTraits<M>::Load(out, &j, ctx_);
        if (!err.empty()) return Fail(ctx_.errorPath().empty() ? path : ctx_.errorPath(), err);
        return true;
    }

    bool Layer(const Json& j, const std::string& path, int& out) {
        if (j.is_string()) {
            // A negative result marks an unknown name, so layer names are checked while reading
            // rather than at build time.
            out = Layers::NameToLayer(j.get<std::string>());
            if (out < 0) return Fail(path, "unknown layer '" + j.get<std::string>() + "'");
            return true;
        }
        if (j.is_number_integer()) {
            // Read as 64 bits and range-checked before narrowing: 4294967297 cast straight to a
            // 32-bit int would come out as the valid layer 1. A float such as 3.0 does not get
            // here, since it is not an integer to the JSON library.
            auto v = j.get<int64_t>();
            if (v < 0 || v > 31) return Fail(path, "layer " + std::to_string(v) + " outside 0..31");
            out = static_cast<int>(v);
            return true;
        }
        return Fail(path, FieldJson::WrongType(&j, "layer name or number"));
    }

    bool Transform(const Json& j, const std::string& path, SceneData::Object& out) {
        if (!j.is_object())
            return Fail(path, FieldJson::WrongType(&j, "{\"position\", \"rotation\", \"scale\"}"));
        for (auto& [key, value] : j.items()) {
            std::string at = path + "/" + LoadContext::EscapePointer(key);
            if (key == "position") {
                if (out.position) return Fail(at, "position given twice (here and as \"position\")");
                if (!Value(value, at, out.position.emplace())) return false;
            } else if (key == "rotation") {
                if (!Value(value, at, out.rotation.emplace())) return false;
            } else if (key == "scale") {
                if (!Value(value, at, out.scale.emplace())) return false;
                if (value.size() == 2) out.scale->z = 1;  // [x, y] leaves depth unscaled
            } else {
                return Fail(at,
                            "unknown key '" + key + "' in transform (expected position, rotation, scale)");
            }
        }
        return true;
    }

    bool Component(const Json& j, const std::string& path, SceneData::Component& out) {
        out.path = path;
        if (!j.is_object()) return Fail(path, FieldJson::WrongType(&j, "a component {\"type\", \"fields\"}"));
        // Unknown keys are looked for first, so a misspelt "type" is reported as an unknown key
        // and not as a missing type.
        for (auto& [key, value] : j.items()) {
            (void)value;
            if (key != "type" && key != "enabled" && key != "fields")
                return Fail(path + "/" + LoadContext::EscapePointer(key),
                            "unknown key '" + key + "' in a component (expected type, enabled, fields)");
        }
        if (!j.contains("type")) return Fail(path, "component without \"type\"");
        std::string name;
        if (!Value(j["type"], path + "/type", name)) return false;
        // The type has to be known before "fields" is read, because field names are looked up in
        // it. That is why the keys are fetched by name here and not handled in the loop above.
        out.type = TypeRegistry::Global().Find(name);
        if (!out.type) {
            if (name == "Transform")
                return Fail(path + "/type",
                            "unknown component 'Transform' (every object has one: use \"transform\")");
            return Fail(path + "/type", "unknown component '" + name + "'");
        }
        if (j.contains("enabled") && !Value(j["enabled"], path + "/enabled", out.enabled)) return false;
        if (j.contains("fields")) return Fields(*out.type, j["fields"], path + "/fields", out.fields);
        return true;
    }

    // Shared by components and overrides. A value is validated against its field without a
    // component at hand, so this works before any object exists.
    bool Fields(const TypeInfo& type, const Json& j, const std::string& path,
                std::vector<SceneData::Field>& out) {
        if (!j.is_object()) return Fail(path, FieldJson::WrongType(&j, "field values {\"name\": value}"));
        for (auto& [key, value] : j.items()) {
            std::string at = path + "/" + LoadContext::EscapePointer(key);
            const FieldInfo* f = type.FindField(key);
            if (!f) return Fail(at, "unknown field '" + key + "' of " + type.name);
            ctx_.SetLocation(file_, at, {}, nullptr);
            if (std::string err = f->validate(&value, ctx_); !err.empty())
                return Fail(ctx_.errorPath().empty() ? at : ctx_.errorPath(), err);
            // The JSON path is kept with the value so that a failure while building, long after
            // reading, can still point to the place in the file.
            out.push_back({f, value, at});
        }
        return true;
    }

    bool Overrides(const Json& j, const std::string& path, SceneData::Object& out) {
        if (!j.is_object())
            return Fail(path, FieldJson::WrongType(&j, "overrides {\"Child/Path/Component\": {fields}}"));
        for (auto& [key, value] : j.items()) {
            std::string at = path + "/" + LoadContext::EscapePointer(key);
            SceneData::Override& o = out.overrides.emplace_back();
            o.path = at;
            // The last slash parts the child path from the component: "Body/Arm/SpriteRenderer"
            // gives child path "Body/Arm" and type "SpriteRenderer". A key with no slash leaves
            // the child path empty, which means the prefab's root.
            size_t slash = key.rfind('/');
            std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
            o.childPath = slash == std::string::npos ? std::string() : key.substr(0, slash);
            o.type = TypeRegistry::Global().Find(typeName);
            if (!o.type) return Fail(at, "unknown component '" + typeName + "'");
            if (!Fields(*o.type, value, at, o.fields)) return false;
        }
        return true;
    }

    std::string file_;
    LoadContext ctx_;
};

// ---- building ------------------------------------------------------------------------------------

// Where values come from: the file, the message suffix naming the prefab placement, and the
// object that reference paths start from (null: the scene's roots).
struct Loc {
    std::string file;
    std::string context;
    GameObject* scope = nullptr;
    bool scopeIsSelf = false;  // the scope is the object about to be created (a prefab's root)
};

// One override on its way to a component, with the Loc of the placement that wrote it. `used` goes
// true when a component takes it; one still unused after its prefab is built is an error.
struct PendingOverride {
    const SceneData::Override* o;
    Loc loc;
    bool used = false;
};
// Overrides that reach an object, each with the child path that remains below that object.
using OverrideList = std::vector<std::pair<PendingOverride*, std::string>>;

// Walks from the component's type up through its bases, so an override that names a base type also
// reaches a component of a derived type. A type counts as its own base here.
bool IsA(const TypeInfo* type, const TypeInfo* wanted) {
    for (; type; type = type->base)
        if (type == wanted) return true;
    return false;
}

class Builder {
public:
    explicit Builder(engine::Scene& scene) : scene_(scene), ctx_(LoadContext::Mode::Build) {}

    std::string error;
    // Objects are created parent first, so this is the root of whatever the builder made, and
    // stays null if it failed before creating one.
    GameObject* firstCreated = nullptr;

    // Builds `d` under `parent`. `inherited` holds overrides relative to the parent, `own` those
    // relative to this object. `hold` leaves the object switched off and reports its wanted state.
    GameObject* Object(const SceneData::Object& d, Transform* parent, const Loc& loc,
                       const OverrideList& inherited, const OverrideList& own, bool hold, bool* holdActive) {
        // The root of a prefab may itself place a prefab, so Object and Instance call each other
        // until a plain object is reached.
        if (!d.prefab.empty()) return Instance(d, parent, loc, inherited, own, hold, holdActive);
        std::string name = d.name.value_or("GameObject");
        // Ends up holding the overrides for this object (empty remaining path) and for those below
        // it. Siblings with the same name are both handed the same entries; the first matching
        // component built takes them.
        OverrideList mine = own;
        Select(inherited, name, mine);

        GameObject* obj = scene_.CreateGameObject(name, parent);
        if (!firstCreated) firstCreated = obj;
        bool active = d.active.value_or(true);
        if (hold) {
            obj->SetActive(false);
            if (holdActive) *holdActive = active;
        } else if (!active) {
            obj->SetActive(false);
        }
        ApplyObjectValues(*obj, d);
        Loc here = loc;
        // A prefab's root has just come into being, so reference paths from that file can now
        // start at it. The change is made on a copy, which the components and children below then
        // share.
        if (here.scopeIsSelf) {
            here.scope = obj;
            here.scopeIsSelf = false;
        }
        // Overrides can wait for the same root: when a prefab's root is itself an instance with
        // overrides, their scope is the object created here. It must be set before Component loads
        // their values.
        for (auto& [po, rest] : mine)
            if (po->loc.scopeIsSelf) {
                po->loc.scope = obj;
                po->loc.scopeIsSelf = false;
            }
        for (const SceneData::Component& c : d.components)
            if (!Component(*obj, c, here, mine)) return nullptr;
        // Children get `mine`, whose paths are relative to this object, as `inherited`, to be
        // narrowed by their own names. They are not held, since switching off the root is enough.
        for (const SceneData::Object& child : d.children)
            if (!Object(child, &obj->transform(), here, mine, {}, false, nullptr)) return nullptr;
        return obj;
    }

    std::string Resolve() { return ctx_.ResolveAll(&scene_); }

private:
    GameObject* Fail(const std::string& file, const std::string& path, const std::string& problem,
                     const std::string& context) {
        if (error.empty()) error = Message(file, path, problem, context);
        return nullptr;
    }

    // Takes one step down the override paths, keeping the order of the list. For the name "Body",
    // "Body" becomes the empty path, "Body/Arm" becomes "Arm", and "Bodyguard" is dropped because
    // no slash follows the name.
    static void Select(const OverrideList& from, const std::string& name, OverrideList& out) {
        for (auto& [po, rest] : from) {
            if (rest == name)
                out.emplace_back(po, std::string());
            else if (rest.size() > name.size() && rest.compare(0, name.size(), name) == 0 &&
                     rest[name.size()] == '/')
                out.emplace_back(po, rest.substr(name.size() + 1));
        }
    }

    // Sets only what the data gives. An instance relies on this: it runs once for the prefab's
    // root and again for the placement, and whatever the placement leaves out keeps the prefab's
    // value. Name and active state are left to the callers.
    static void ApplyObjectValues(GameObject& obj, const SceneData::Object& d) {
        if (d.tag) obj.SetTag(*d.tag);
        if (d.layer) obj.SetLayer(*d.layer);
        Transform& t = obj.transform();
        if (d.position) t.SetLocalPosition(*d.position);
        if (d.rotation) t.SetLocalRotation(*d.rotation);
        if (d.scale) t.SetLocalScale(*d.scale);
    }

    bool Component(GameObject& obj, const SceneData::Component& c, const Loc& loc, const OverrideList& mine) {
        engine::Component* comp = TypeRegistry::Global().AddComponent(obj, *c.type);
        if (!c.enabled) comp->SetEnabled(false);
        // The values to load: the file's own, then overrides from outside, a later one winning.
        struct Value {
            const SceneData::Field* field;
            const Loc* loc;
        };
        std::vector<Value> values;
        values.reserve(c.fields.size());
        for (const SceneData::Field& f : c.fields) values.push_back({&f, &loc});
        for (auto& [po, rest] : mine) {
            // Skips an override that another component has taken, one meant for an object further
            // down, and one for an unrelated type. Of two components of the same type on an
            // object, the first therefore takes the override.
            if (po->used || !rest.empty() || !IsA(c.type, po->o->type)) continue;
            po->used = true;
            for (const SceneData::Field& f : po->o->fields) {
                // A replaced value drops out before anything is loaded, so only the winner is
                // loaded. With speed 1 in the prefab, 2 in the placement and 3 further out, the
                // field is loaded once, with 3.
                auto it = std::find_if(values.begin(), values.end(),
                                       [&](const Value& v) { return v.field->info == f.info; });
                if (it != values.end())
                    *it = {&f, &po->loc};
                else
                    values.push_back({&f, &po->loc});
            }
        }
        for (const Value& v : values) {
            // Each value brings its own Loc, so an override's references and error messages go by
            // the file that wrote it, not by the prefab it changes.
            ctx_.SetLocation(v.loc->file, v.field->path, v.loc->context, v.loc->scope);
            std::string err = v.field->info->load(*comp, &v.field->value, ctx_);
            if (!err.empty()) {
                Fail(v.loc->file, ctx_.errorPath().empty() ? v.field->path : ctx_.errorPath(), err,
                     v.loc->context);
                return false;
            }
        }
        return true;
    }

    // The name a prefab instance will carry, for matching overrides from outside.
    static std::string InstanceName(const SceneData::Object& d) {
        // Follows unnamed prefab roots inwards until one has a name, which is the name the built
        // object will end up with. The fallback matches the default in Object. The depth limit
        // ends the walk when prefabs contain each other; Instance reports that case.
        const SceneData::Object* o = &d;
        for (int depth = 0; depth < 16; ++depth) {
            if (o->name) return *o->name;
            if (o->prefab.empty()) break;
            const Prefab* p = Prefab::Load(o->prefab);
            if (!p) break;
            o = &p->data().objects[0];
        }
        return "GameObject";
    }

    GameObject* Instance(const SceneData::Object& d, Transform* parent, const Loc& loc,
                         const OverrideList& inherited, const OverrideList& own, bool hold,
                         bool* holdActive) {
        std::string why;
        const Prefab* prefab = Prefab::Load(d.prefab, &why);
        if (!prefab)
            return Fail(loc.file, d.path + "/prefab", Prefab::LoadProblem(d.prefab, why), loc.context);
        // The stack holds the prefabs still being built, from the outermost in. Without this check
        // a prefab that places itself would recurse without end; two placements side by side are
        // fine.
        if (std::find(stack_.begin(), stack_.end(), prefab) != stack_.end())
            return Fail(loc.file, d.path + "/prefab", "prefab '" + d.prefab + "' contains itself",
                        loc.context);
        stack_.push_back(prefab);

        // This placement's overrides first, then those from further out (which win).
        size_t firstOwn = pending_.size();
        OverrideList list;
        for (const SceneData::Override& o : d.overrides) {
            pending_.push_back({&o, loc});
            list.emplace_back(&pending_.back(), o.childPath);
        }
        size_t endOwn = pending_.size();
        // List order is precedence, because Component lets later entries replace earlier ones:
        // this placement's, then those handed to this object, then those inherited from the
        // parent.
        list.insert(list.end(), own.begin(), own.end());
        Select(inherited, InstanceName(d), list);

        // Contexts chain from the inside out, for example " (in prefab 'Wheel' placed at car.json:
        // /children/0) (in prefab 'Car' placed at town.json: /objects/2)".
        std::string context =
            " (in prefab '" + d.prefab + "' placed at " + loc.file + ": " + d.path + ")" + loc.context;
        Loc inner{prefab->data().file, context, nullptr, true};
        // The root stays off until the placement's own values are in (harmless in a scene that is
        // not live; under a held root nothing wakes either).
        bool wantActive = true;
        // The list goes in as `own` because its paths already start at the prefab's root, so the
        // root's name must not be stripped from them.
        GameObject* obj = Object(prefab->data().objects[0], parent, inner, {}, list, true, &wantActive);
        if (!obj) return nullptr;

        Loc here = loc;
        if (here.scopeIsSelf) {
            here.scope = obj;
            here.scopeIsSelf = false;
        }
        // The placement's name, values and active state go on after the prefab's, so they win.
        if (d.name) obj->SetName(*d.name);
        ApplyObjectValues(*obj, d);
        if (d.active) wantActive = *d.active;
        // When this instance is the root of another prefab, that prefab's placement has values
        // still to apply, so the wanted state is passed outwards and the object stays off.
        if (hold) {
            if (holdActive) *holdActive = wantActive;
        } else {
            obj->SetActive(wantActive);
        }
        // These children are written in the placing file, so they use its Loc and not the
        // prefab's.
        for (const SceneData::Object& child : d.children)
            if (!Object(child, &obj->transform(), here, {}, {}, false, nullptr)) return nullptr;

        // Catches a mistyped child path or a component the prefab lacks, which would otherwise
        // have no effect. Only this placement's range is checked; entries from further out are
        // checked by the placement that wrote them.
        for (size_t i = firstOwn; i < endOwn; ++i) {
            const PendingOverride& po = pending_[i];
            if (po.used) continue;
            std::string where = po.o->childPath.empty() ? "" : " at '" + po.o->childPath + "'";
            return Fail(loc.file, po.o->path, "prefab '" + d.prefab + "' has no " + po.o->type->name + where,
                        loc.context);
        }
        stack_.pop_back();
        return obj;
    }

    engine::Scene& scene_;
    LoadContext ctx_;
    std::deque<PendingOverride> pending_;  // stable addresses
    std::vector<const Prefab*> stack_;     // prefabs being built, to refuse one inside itself
};

std::unique_ptr<SceneData> Read(std::string_view text, const std::string& file, bool prefab,
                                std::string& error) {
    Json j;
    if (!ContentReader::Parse(text, file, j, error)) return nullptr;
    // Prefab files skip the registered formats. A format that accepts the document does the whole
    // job, including its own checks and error text.
    if (!prefab)
        if (const SceneFormat* format = SceneFormat::Find(j)) return format->read(text, j, file, error);
    auto data = std::make_unique<SceneData>();
    data->file = file;
    data->name = std::filesystem::path(file).stem().string();
    Reader r(file);
    // A prefab file is one object at the empty path, so its messages start at "/components/0"
    // where a scene's start at "/objects/0".
    bool ok = prefab ? r.Object(j, "", data->objects.emplace_back()) : r.Scene(j, *data);
    if (!ok) {
        error = r.error;
        return nullptr;
    }
    return data;
}
// A static inside a function is built on first use, so a format can be registered during static
// initialisation of another module. The list has no lock.
std::vector<SceneFormat>& Formats() {
    static std::vector<SceneFormat> formats;
    return formats;
}
}  // namespace

void SceneFormat::Register(SceneFormat format) {
    for (SceneFormat& f : Formats())
        if (f.name == format.name) {
            // Replacing in place keeps the format's turn in the matching order.
            f = std::move(format);
            return;
        }
    Formats().push_back(std::move(format));
}

const SceneFormat* SceneFormat::Find(const SceneData::Json& document) {
    // The pointer returned leads into the vector, and a later Register may move the elements, so
    // registration has to be over before loads begin. An empty `matches` is skipped because
    // calling it would throw.
    for (const SceneFormat& f : Formats())
        if (f.matches && f.matches(document)) return &f;
    return nullptr;
}

std::unique_ptr<SceneData> SceneLoader::ReadSceneText(std::string_view text, const std::string& file,
                                                      std::string& error) {
    return Read(text, file, false, error);
}

std::unique_ptr<SceneData> SceneLoader::ReadScene(const std::string& file, std::string& error) {
    std::string text;
    if (!ContentReader::ReadText(file, text, error)) return nullptr;
    return Read(text, file, false, error);
}

std::unique_ptr<SceneData> SceneLoader::ReadPrefab(const std::string& file, std::string& error) {
    std::string text;
    if (!ContentReader::ReadText(file, text, error)) return nullptr;
    return Read(text, file, true, error);
}

std::unique_ptr<Scene> SceneLoader::BuildScene(const SceneData& data, int buildIndex, std::string& error) {
    auto scene = std::make_unique<Scene>(data.name, buildIndex, data.file);
    Builder b(*scene);
    // The null scope makes reference paths start from the scene's roots.
    Loc loc{data.file, {}, nullptr, false};
    for (const SceneData::Object& o : data.objects) {
        if (!b.Object(o, nullptr, loc, {}, {}, false, nullptr)) {
            error = b.error;
            return nullptr;  // the half-built scene goes with `scene`; nothing in it ever woke
        }
    }
    // Waits for the last root, since a reference in the first object may lead to one created
    // later.
    if (std::string e = b.Resolve(); !e.empty()) {
        error = e;
        return nullptr;
    }
    return scene;
}

std::unique_ptr<Scene> SceneLoader::LoadScene(const std::string& file, int buildIndex, std::string& error) {
    std::unique_ptr<SceneData> data = ReadScene(file, error);
    if (!data) return nullptr;
    return BuildScene(*data, buildIndex, error);
}

GameObject* SceneLoader::BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent, bool& rootActive,
                                     GameObject*& partial, std::string& error) {
    Builder b(scene);
    // Paths start at the copy's own root, so several copies in one scene do not pick up each
    // other's objects.
    Loc loc{prefab.data().file, {}, nullptr, true};
    rootActive = true;
    GameObject* root = b.Object(prefab.data().objects[0], parent, loc, {}, {}, true, &rootActive);
    if (root) {
        if (std::string e = b.Resolve(); !e.empty()) {
            // Stored in the builder so that build and reference failures leave through the same
            // lines below.
            b.error = e;
            root = nullptr;
        }
    }
    partial = root ? nullptr : b.firstCreated;
    if (!root) error = b.error;
    return root;
}

}  // namespace engine
