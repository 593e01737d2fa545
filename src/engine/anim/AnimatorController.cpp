/*
 * Turns JSON text into a finished `AnimatorController`, or into a null pointer and one error
 * message. `Load` finds and reads the text and hands it to `Parse`, which takes the sections in
 * the order parameters, clips, states, entry, transitions. That order matters: later sections
 * refer to earlier ones by name, and each name is turned into an index or a clip pointer while
 * parsing. The helpers report a failure by returning false with a message that starts with the
 * place in the JSON, and `Parse` adds the file. The first error ends the work, so a half-built
 * controller is never returned.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

using animjson::Json;

// Linear search in declaration order. `Parse` also calls it while the list is still growing, where
// -1 means the name is still free.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Kept out of the header so that the `WarnOnce` templates there do not pull in the log header.
void AnimatorController::LogWarning(const std::string& text) {
    Log::Warning(text);
}

namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Expects a freshly constructed `p`: when "default" is left out, the value already in the field
// stays as the parameter's default.
bool ReadParameter(const Json& j, AnimatorController::Parameter& p, const std::string& where,
                   std::string& error) {
    std::string type;
    // The object check comes first and the chain stops at the first failure, so `error` describes
    // the earliest problem.
    if (!animjson::CheckObject(j, {"name", "type", "default"}, where, error) ||
        !animjson::ReadString(j, "name", p.name, where, error, true) ||
        !animjson::ReadString(j, "type", type, where, error, true))
        return false;
    if (p.name.empty()) {
        error = animjson::Key(where, "name") + ": empty parameter name";
        return false;
    }
    if (type == "float")
        p.type = Type::Float;
    else if (type == "int")
        p.type = Type::Int;
    else if (type == "bool")
        p.type = Type::Bool;
    else if (type == "trigger")
        p.type = Type::Trigger;
    else {
        error = animjson::Key(where, "type") + ": unknown parameter type '" + type +
                "' (float, int, bool or trigger)";
        return false;
    }
    // "default" can only be read now, because the type decides both how it is parsed and which of
    // the three default fields it fills.
    switch (p.type) {
        case Type::Float:
            return animjson::ReadFloat(j, "default", p.defaultFloat, where, error);
        case Type::Int:
            return animjson::ReadInt(j, "default", p.defaultInt, where, error);
        case Type::Bool:
            return animjson::ReadBool(j, "default", p.defaultBool, where, error);
        case Type::Trigger:
            // Tests for the key and not its value, so even "default": false is refused on a
            // trigger.
            if (j.contains("default")) {
                error = animjson::Key(where, "default") + ": a trigger has no default (it starts unset)";
                return false;
            }
            return true;
    }
    return true;
}

// Needs a controller whose parameters are all read: the type of the named parameter decides which
// modes are legal and whether "value" is required or forbidden.
bool ReadCondition(const Json& j, const AnimatorController& c, AnimatorController::Condition& cond,
                   const std::string& where, std::string& error) {
    std::string param, mode;
    if (!animjson::CheckObject(j, {"parameter", "mode", "value"}, where, error) ||
        !animjson::ReadString(j, "parameter", param, where, error, true) ||
        !animjson::ReadString(j, "mode", mode, where, error))
        return false;
    // Stored as an index, which stays right because no parameter is added or removed once the
    // transitions are being read.
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) {
        error = animjson::Key(where, "parameter") + ": unknown parameter '" + param + "'";
        return false;
    }
    const auto& p = c.parameters()[static_cast<size_t>(cond.parameter)];
    // Returns false so that a case can set the message and leave in a single statement.
    auto bad = [&](const char* allowed) {
        error = animjson::Key(where, "mode") + ": '" + mode + "' does not apply to " +
                AnimatorController::TypeName(p.type) + " parameter '" + p.name + "' (use " + allowed + ")";
        return false;
    };
    bool needsValue = false;
    switch (p.type) {
        case Type::Trigger:
            // Only a trigger may leave the mode out; for the other types an empty mode matches no
            // branch and ends in `bad`.
            if (!mode.empty() && mode != "trigger") return bad("\"trigger\" or leave the mode out");
            cond.mode = Mode::If;
            break;
        case Type::Bool:
            if (mode == "true")
                cond.mode = Mode::If;
            else if (mode == "false")
                cond.mode = Mode::IfNot;
            else
                return bad("\"true\" or \"false\"");
            break;
        case Type::Int:
            needsValue = true;
            if (mode == "equals")
                cond.mode = Mode::Equals;
            else if (mode == "notEquals")
                cond.mode = Mode::NotEquals;
            else if (mode == "greater")
                cond.mode = Mode::Greater;
            else if (mode == "less")
                cond.mode = Mode::Less;
            else
                return bad("\"equals\", \"notEquals\", \"greater\" or \"less\"");
            if (!animjson::ReadInt(j, "value", cond.intThreshold, where, error, true)) return false;
            // The float copy is rounded for large values, while `intThreshold` stays exact:
            // 16777217 is kept as that int but becomes 16777216 as a float.
            cond.threshold = static_cast<float>(cond.intThreshold);
            break;
        case Type::Float:
            needsValue = true;
            // A float has no equality test: "equals" and "notEquals" are refused here although an
            // int accepts them.
            if (mode == "greater")
                cond.mode = Mode::Greater;
            else if (mode == "less")
                cond.mode = Mode::Less;
            else
                return bad("\"greater\" or \"less\"");
            if (!animjson::ReadFloat(j, "value", cond.threshold, where, error, true)) return false;
            break;
    }
    // A stray "value" on a bool or trigger is an error, so a condition written for the wrong kind
    // of parameter does not load with its threshold silently ignored.
    if (!needsValue && j.contains("value")) {
        error = animjson::Key(where, "value") + ": a " + std::string(AnimatorController::TypeName(p.type)) +
                " condition takes no value";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::Parse(const std::string& text, std::string name,
                                                              const std::string& file, std::string& error) {
    Json j;
    if (!ContentReader::Parse(text, file, j, error)) return nullptr;
    std::string err;
    // Adds the file to a message and yields null, so `return fail(...)` ends the parse; the
    // controller built so far is destroyed along with the clips it owns.
    auto fail = [&](std::string message) -> std::unique_ptr<AnimatorController> {
        error = ContentReader::Message(file, "", message);
        return nullptr;
    };
    if (!animjson::CheckObject(j, {"parameters", "clips", "states", "entry", "transitions"}, "", err))
        return fail(err);

    auto c = std::make_unique<AnimatorController>();
    c->name_ = std::move(name);

    // Parameters.
    if (auto ps = j.find("parameters"); ps != j.end()) {
        if (!ps->is_array()) return fail("/parameters: expected a list");
        for (size_t i = 0; i < ps->size(); ++i) {
            Parameter p;
            if (!ReadParameter((*ps)[i], p, ContentReader::Pointer("/parameters", i), err)) return fail(err);
            // Checked before the push, so only earlier entries are searched and the message points
            // at the second declaration.
            if (c->FindParameter(p.name) >= 0)
                return fail(animjson::Key(ContentReader::Pointer("/parameters", i), "name") +
                            ": parameter '" + p.name + "' is declared twice");
            c->parameters_.push_back(std::move(p));
        }
    }

    // Clips declared in this file, by name.
    std::vector<std::pair<std::string, const AnimationClip*>> named;
    if (auto cs = j.find("clips"); cs != j.end()) {
        if (!cs->is_object()) return fail("/clips: expected an object of clips by name");
        for (auto it = cs->begin(); it != cs->end(); ++it) {
            auto clip = AnimationClip::FromJson(it.value(), it.key(),
                                                ContentReader::Pointer("/clips", it.key()), err);
            if (!clip) return fail(err);
            // The raw pointer must be taken before the move below empties `clip`. It stays valid
            // as `ownClips_` grows, since only the owning pointers are relocated, not the clips.
            named.emplace_back(it.key(), clip.get());
            c->ownClips_.push_back(std::move(clip));
        }
    }

    // States.
    auto ss = j.find("states");
    // At least one state is required because `entry_` defaults to 0 and has to index a real state.
    if (ss == j.end() || !ss->is_array() || ss->empty())
        return fail("/states: expected a non-empty list of states");
    for (size_t i = 0; i < ss->size(); ++i) {
        std::string where = ContentReader::Pointer("/states", i);
        const Json& sj = (*ss)[i];
        State s;
        if (!animjson::CheckObject(sj, {"name", "clip", "speed", "loop"}, where, err) ||
            !animjson::ReadString(sj, "name", s.name, where, err, true) ||
            !animjson::ReadFloat(sj, "speed", s.speed, where, err))
            return fail(err);
        // "Any State" is reserved: a transition's "from" is compared with it before the states are
        // searched, so a state of that name could never be a source.
        if (s.name.empty() || s.name == kAnyStateName)
            return fail(animjson::Key(where, "name") + ": '" + s.name + "' cannot name a state");
        if (c->FindState(s.name) >= 0)
            return fail(animjson::Key(where, "name") + ": state '" + s.name + "' is declared twice");
        if (s.speed < 0) return fail(animjson::Key(where, "speed") + ": must not be negative");
        if (auto cl = sj.find("clip"); cl != sj.end()) {
            if (cl->is_string()) {
                std::string clipName = cl->get<std::string>();
                // Clips of this file win over a resource of the same name, which is looked up only
                // when none matches.
                for (auto& [n, p] : named)
                    if (n == clipName) s.clip = p;
                if (!s.clip) {
                    std::string why;
                    // A clip found here is only pointed at; it does not go into `ownClips_`,
                    // unlike the clips declared in this file.
                    s.clip = Resources::Get<AnimationClip>(clipName, &why);
                    if (!s.clip)
                        return fail(animjson::Key(where, "clip") + ": unknown clip '" + clipName +
                                    "' (not in \"clips\"; " + why + ")");
                }
            } else if (cl->is_object()) {
                // A clip written inline takes the state's name and is not added to `named`, so
                // other states cannot refer to it.
                auto clip = AnimationClip::FromJson(*cl, s.name, animjson::Key(where, "clip"), err);
                if (!clip) return fail(err);
                s.clip = clip.get();
                c->ownClips_.push_back(std::move(clip));
            } else {
                return fail(animjson::Key(where, "clip") + ": expected a clip name or a clip object");
            }
        }
        // The clip's own setting is the default and the state's "loop" overrides it: a looping
        // clip with "loop": false gives a state that does not loop. A state without a clip starts
        // from false.
        s.loop = s.clip && s.clip->loop();
        if (!animjson::ReadBool(sj, "loop", s.loop, where, err)) return fail(err);
        if (s.clip) c->maxTracks_ = std::max(c->maxTracks_, s.clip->tracks().size());
        c->states_.push_back(std::move(s));
    }
    // Every state gets a list, even an empty one, because `TransitionsFrom` indexes without a
    // check.
    c->fromState_.resize(c->states_.size());

    // Without "entry" the first state in the file is the entry state.
    if (auto e = j.find("entry"); e != j.end()) {
        if (!e->is_string()) return fail("/entry: expected a state name");
        c->entry_ = c->FindState(e->get<std::string>());
        if (c->entry_ < 0) return fail("/entry: unknown state '" + e->get<std::string>() + "'");
    }

    // Transitions.
    if (auto ts = j.find("transitions"); ts != j.end()) {
        if (!ts->is_array()) return fail("/transitions: expected a list");
        for (size_t i = 0; i < ts->size(); ++i) {
            std::string where = ContentReader::Pointer("/transitions", i);
            const Json& tj = (*ts)[i];
            Transition t;
            std::string from, to;
            // Whether the key is present has to be noted separately, as the bool read below cannot
            // tell an explicit false from a missing key. It runs before the object check, hence
            // its own `is_object` test.
            bool selfGiven = tj.is_object() && tj.contains("canTransitionToSelf");
            if (!animjson::CheckObject(tj,
                                       {"from", "to", "conditions", "hasExitTime", "exitTime", "duration",
                                        "canTransitionToSelf"},
                                       where, err) ||
                !animjson::ReadString(tj, "from", from, where, err, true) ||
                !animjson::ReadString(tj, "to", to, where, err, true) ||
                !animjson::ReadBool(tj, "hasExitTime", t.hasExitTime, where, err) ||
                !animjson::ReadFloat(tj, "exitTime", t.exitTime, where, err) ||
                !animjson::ReadFloat(tj, "duration", t.duration, where, err) ||
                !animjson::ReadBool(tj, "canTransitionToSelf", t.canTransitionToSelf, where, err))
                return fail(err);
            if (from == kAnyStateName) {
                t.from = kAnyState;
            } else {
                t.from = c->FindState(from);
                if (t.from < 0) return fail(animjson::Key(where, "from") + ": unknown state '" + from + "'");
                if (selfGiven)
                    return fail(animjson::Key(where, "canTransitionToSelf") +
                                ": only transitions from \"Any State\" take it");
            }
            t.to = c->FindState(to);
            if (t.to < 0) return fail(animjson::Key(where, "to") + ": unknown state '" + to + "'");
            if (t.exitTime < 0) return fail(animjson::Key(where, "exitTime") + ": must not be negative");
            if (t.duration < 0) return fail(animjson::Key(where, "duration") + ": must not be negative");
            // The reverse is fine: "hasExitTime" alone keeps the default of 1, the end of the
            // first pass. An "exitTime" of 0.75 on a 2 s clip means 1.5 s of clip time, and values
            // above 1 are accepted too.
            if (tj.contains("exitTime") && !t.hasExitTime)
                return fail(animjson::Key(where, "exitTime") + ": given without \"hasExitTime\": true");
            if (auto cs = tj.find("conditions"); cs != tj.end()) {
                if (!cs->is_array()) return fail(animjson::Key(where, "conditions") + ": expected a list");
                for (size_t k = 0; k < cs->size(); ++k) {
                    Condition cond;
                    if (!ReadCondition((*cs)[k], *c, cond,
                                       ContentReader::Pointer(animjson::Key(where, "conditions"), k), err))
                        return fail(err);
                    t.conditions.push_back(cond);
                }
            }
            // With neither, nothing would hold the transition back in any state. From a named
            // state the same form is accepted.
            if (t.from == kAnyState && t.conditions.empty() && !t.hasExitTime)
                return fail(where + ": a transition from \"Any State\" needs conditions or an exit time");
            // Taken before the push, so it equals the position the transition is about to get: the
            // third one, leaving state 1, puts 2 into `fromState_[1]`. Indices also survive the
            // growth of `transitions_`, which pointers would not.
            int index = static_cast<int>(c->transitions_.size());
            if (t.from == kAnyState)
                c->anyState_.push_back(index);
            else
                c->fromState_[static_cast<size_t>(t.from)].push_back(index);
            c->transitions_.push_back(std::move(t));
        }
    }
    return c;
}

// `name` serves both as the path and as the controller's name: "hero" reads anim/hero.json under
// the content root. A read failure returns with the message left by the reader.
std::unique_ptr<AnimatorController> AnimatorController::Load(const std::string& name, std::string& error) {
    std::string file = Resources::ContentPath("anim/" + name + ".json");
    std::string text;
    if (!ContentReader::ReadText(file, text, error)) return nullptr;
    return Parse(text, name, file, error);
}

// The words match those `ReadParameter` accepts. A new parameter type needs a case here, in
// `ReadParameter` and in `ReadCondition`; "?" is returned for a value that has none.
const char* AnimatorController::TypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace engine
