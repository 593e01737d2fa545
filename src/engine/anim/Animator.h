#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TransformWatch.h"

namespace engine {

class AnimatorSystem;

/// Runs an `AnimatorController` on its object: holds the parameter values, the current state and
/// its time, and each frame (in the engine's animation pass, after Update and the routines) takes
/// transitions, advances the state, writes the clip's curves and sprites and fires its events.
///
/// Deactivating the object (or disabling the animator) puts it back at the entry state with every
/// parameter at its default. While the animator is not active and enabled, `Play` and the setters
/// do nothing (a trigger fired from another component's OnDisable does not linger until the object
/// wakes); from the moment its object is activated they work, also from OnEnable of components
/// woken before it. A parameter or state the controller lacks is logged once per controller and
/// name, then ignored. Main thread only. Evaluation does not allocate.
///
/// Far from the camera an animator keeps its whole state exact (time, transitions, parameters,
/// events) but leaves out the curves that only serve the picture, when every curve of its state
/// targets a sprite or a transform with no collider on or below it; they are written again as soon
/// as the animator comes near the view or anything draws it (`AnimatorSystem::PrepareDraw`), and
/// before a state change, so the picture is the same as if they had been written every frame.
/// Far and in a state that only counts time, it sleeps out of the frame's pass until anything
/// needs it (see `AnimatorSystem`): a setter, `Play`, a read of its time, a changing write of
/// `speed`, a move of its object or the view coming near.
class Animator final : public Component, private TransformWatch {
public:
    Animator();
    ~Animator() override;
    static void Reflect(TypeBuilder<Animator>& t);
    /// The controller to run (a named resource; not owned). Changing it restarts the animator on
    /// the new controller, at its entry state with default parameters.
    const AnimatorController* runtimeAnimatorController = nullptr;
    /// A float field that reads and is written as one; a write that changes it first brings a
    /// sleeping animator up to date (its missed frames ran at the old speed) and wakes it.
    class Speed {
    public:
        Speed() = default;
        explicit Speed(Animator* owner) : owner_(owner) {}
        Speed(const Speed&) = default;
        Speed& operator=(const Speed& other) { return *this = other.value_; }
        Speed& operator=(float value) {
            if (owner_ && !(value == value_)) owner_->WakeUp();
            value_ = value;
            return *this;
        }
        operator float() const { return value_; }  // NOLINT: reads as a plain float
        float get() const { return value_; }

    private:
        Animator* owner_ = nullptr;
        float value_ = 1;
    };
    /// Multiplies the speed of every state (0 freezes the animator; negative counts as 0).
    Speed speed{this};

    /// Switches to `stateName` at once, at `normalizedTime` (0 = its start). Curves and events of
    /// the new state take effect in the next animation pass. An unknown state is logged and ignored.
    void Play(std::string_view stateName, float normalizedTime = 0);

    /// Sets a trigger; it stays set until a transition that tests it is taken, or `ResetTrigger`.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    /// True while the trigger is set.
    bool GetTrigger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    /// True when the controller declares a parameter of that name (never logs).
    bool HasParameter(std::string_view name) const;

    /// Name of the current state ("" without a controller).
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const;
    /// Time in the current state in passes of it: 0 at its start, 1 after one pass, 2.5 halfway
    /// through the third pass of a looping state (a non-looping state keeps counting past 1).
    float normalizedTime() const;

private:
    friend class AnimatorSystem;

    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Asleep, its object moved: it goes back into the pass.
    void OnTransformChanged() override;
    /// Brings a sleeping animator's time up to date (it sleeps on).
    void CatchUp() const;
    /// Puts a sleeping animator back into the pass, its time brought up to date.
    void WakeUp() const;

    /// One animation pass of `dt` seconds (called by AnimatorSystem); `near` tells whether the
    /// animator is close enough to the view for its picture to matter.
    void Evaluate(float dt, bool near = true);
    /// Writes the curves left out while far from the view (nothing when none are).
    void ApplyPending() const;
    bool tracksPending() const { return tracksPending_; }
    /// Binds to `runtimeAnimatorController` when it changed; false without a controller.
    bool EnsureBound() const;
    void Restart() const;
    void EnterState(int state) const;
    void ResolveBindings() const;
    Value* Find(std::string_view name, AnimatorController::ParameterType type) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool ExitReady(const AnimatorController::Transition& t, double prevTime, double curTime) const;
    double NextExitPoint(double after) const;
    bool TryTransitions(double prevTime, double curTime);
    bool FireEvents(double from, double to, bool inclusiveStart, uint32_t epoch);
    bool Interrupted(uint32_t epoch) const;
    void ApplyTracks() const;
    void ApplyTracksAt(double time) const;
    /// The end of a pass: writes the curves, or leaves them pending far from the view.
    void FinishPass(bool near);
    const AnimatorController::State* current() const;

    // Runtime state; mutable so that reads can bind a newly assigned controller first.
    mutable const AnimatorController* bound_ = nullptr;
    mutable std::vector<Value> values_;
    mutable std::vector<Ref<Component>> bindings_;  ///< per track of the current state's clip
    mutable int state_ = -1;
    mutable double time_ = 0;        ///< seconds of clip time in the current state (counts past the length)
    mutable bool firstStep_ = true;  ///< the next advance also fires events at the state's very start
    mutable uint32_t epoch_ = 0;     ///< bumped by Play, restarts and rebinding (ends a pass early)
    mutable bool bindingsStale_ = true;  ///< the current state's targets are still to be found
    mutable bool pictureOnly_ =
        false;  ///< every target of the current state only shows (sprites, bare transforms)
    mutable bool tracksPending_ = false;  ///< curves of the last pass were left out (far from the view)
    mutable double passTime_ = 0;         ///< state time at the end of the last pass
    mutable bool quiet_ = false;          ///< the current state has no events and no exit times
    mutable bool changed_ = true;         ///< a parameter or the state changed since the last pass began
    bool registered_ = false;

    // Kept by AnimatorSystem.
    AnimatorSystem* system_ = nullptr;
    int slot_ = -1;                     ///< place in the pass order
    bool asleep_ = false;               ///< out of the pass (far, quiet, nothing changed)
    bool moved_ = false;                ///< asleep, and its object moved since the last pass
    uint64_t sleptAt_ = 0;              ///< the first pass not yet added to `time_`
    Vec2 sleepPos_;                     ///< where it is filed among the sleepers
    Animator* olderSleeper_ = nullptr;  ///< the sleepers in the order they were last brought up to date
    Animator* newerSleeper_ = nullptr;
};

/// Scene files spell an animator's speed as a float.
template <>
struct FieldTraits<Animator::Speed> {
    static std::string Name() { return FieldTraits<float>::Name(); }
    static std::string Load(Animator::Speed& out, const void* json, LoadContext& ctx) {
        float value = out;
        std::string error = FieldTraits<float>::Load(value, json, ctx);
        if (error.empty()) out = value;
        return error;
    }
};

}  // namespace engine
