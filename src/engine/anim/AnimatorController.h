#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// A state machine for `Animator`: named parameters with defaults, states playing clips, an entry
/// state and transitions with conditions (from a state or from "Any State"). Loaded from
/// content/anim/<name>.json (format in content/anim/README.md), validated on load, never changed
/// afterwards. Shared by every animator that runs it.
class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    /// "float", "int", "bool" or "trigger", for messages.
    static const char* TypeName(ParameterType t);
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    enum class ConditionMode {
        If,         ///< bool true, or trigger set
        IfNot,      ///< bool false
        Equals,     ///< int == threshold
        NotEquals,  ///< int != threshold
        Greater,    ///< int or float > threshold
        Less,       ///< int or float < threshold
    };
    struct Condition {
        int parameter = 0;  ///< index into parameters()
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
        int intThreshold = 0;
    };
    struct State {
        std::string name;
        const AnimationClip* clip = nullptr;  ///< null: an empty state lasting 1 s
        float speed = 1;
        bool loop = false;
        /// Seconds one pass of the state lasts at speed 1 (the clip's length, 1 for an empty state).
        float length() const { return clip ? clip->length() : 1.0f; }
    };
    struct Transition {
        int from = kAnyState;  ///< state index, or kAnyState
        int to = 0;
        std::vector<Condition> conditions;  ///< all must hold
        bool hasExitTime = false;
        float exitTime = 1;  ///< normalised time of the source state
        float duration = 0;  ///< seconds; the switch is instant, the new state's time starts at it
        bool canTransitionToSelf = false;  ///< any-state transitions only
    };
    static constexpr int kAnyState = -1;
    /// The name transitions use for the any-state.
    static constexpr std::string_view kAnyStateName = "Any State";

    const std::string& name() const { return name_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    int entryState() const { return entry_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    /// Indices into transitions(), in file order.
    const std::vector<int>& anyStateTransitions() const { return anyState_; }
    const std::vector<int>& TransitionsFrom(int state) const {
        return fromState_[static_cast<size_t>(state)];
    }
    /// Index of a parameter or state, -1 when there is none by that name.
    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
    /// Largest number of tracks in any state's clip (animators size their bindings by it).
    size_t maxTracks() const { return maxTracks_; }

    /// Builds a controller from JSON text; `file` names the source in messages. Clips named by a
    /// state come from the file's "clips" or from content/anim/clips/. Null with `error` set on failure.
    static std::unique_ptr<AnimatorController> Parse(const std::string& text, std::string name,
                                                     const std::string& file, std::string& error);
    /// The Resources loader: content/anim/<name>.json.
    static std::unique_ptr<AnimatorController> Load(const std::string& name, std::string& error);

    /// Logs `text()` as a warning the first time `(kind, key)` is reported for this controller.
    /// Main thread. `text` is only called (and only allocates) the first time.
    template <class F>
    void WarnOnce(int kind, std::string_view key, F&& text) const {
        if (warned_.find(std::pair<int, std::string_view>(kind, key)) != warned_.end()) return;
        warned_.emplace(kind, std::string(key));
        LogWarning(text());
    }
    /// As above, keyed by an address (a track of one of the clips, say).
    template <class F>
    void WarnOnce(const void* key, F&& text) const {
        if (warnedAddresses_.count(key)) return;
        warnedAddresses_.insert(key);
        LogWarning(text());
    }

private:
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    static void LogWarning(const std::string& text);

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    int entry_ = 0;
    std::vector<Transition> transitions_;
    std::vector<int> anyState_;
    std::vector<std::vector<int>> fromState_;
    std::vector<std::unique_ptr<AnimationClip>> ownClips_;
    size_t maxTracks_ = 0;
    mutable std::set<std::pair<int, std::string>, KeyLess> warned_;
    mutable std::set<const void*> warnedAddresses_;
};

}  // namespace engine
