#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Kinds of once-only warnings kept by the controller.
constexpr int kMissingParameter = 1;
constexpr int kWrongType = 2;
constexpr int kMissingState = 3;

// Exit times and transitions crossed within one frame are handled in order; this bounds the work
// of a frame (a chain of zero-length states cannot spin).
constexpr int kMaxSteps = 8;
// A frame longer than this many passes of a looping clip fires the events of the last ones only.
constexpr long long kMaxWraps = 16;

// An exit time below 1 on a looping state comes round again on every pass.
bool RepeatsEachPass(const AnimatorController::Transition& t, const AnimatorController::State& s) {
    return s.loop && t.exitTime < 1.0f;
}

// The first exit point of `t` strictly after `after` (clip seconds in state `s`).
double ExitPointAfter(const AnimatorController::Transition& t, const AnimatorController::State& s,
                      double after) {
    double len = s.length();
    double e = t.exitTime;
    if (!RepeatsEachPass(t, s)) {
        double x = e * len;
        return x > after ? x : INFINITY;
    }
    double k = std::max(0.0, std::floor(after / len - e) + 1.0);
    double x = (e + k) * len;
    if (x <= after)
        x = (e + k + 1.0) * len;
    else if (k >= 1.0 && (e + k - 1.0) * len > after)
        x = (e + k - 1.0) * len;
    return x;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------------

// An animator that first wakes in play (a tutorial window shown, an effect spawned) binds its
// controller then: room for the parameters and tracks of the game's controllers is made as the
// component is built, with the scene, so that binding allocates nothing.
Animator::Animator() {
    constexpr size_t kRoom = 16;
    values_.reserve(kRoom);
    bindings_.reserve(kRoom);
}

Animator::~Animator() {
    if (Transform* t = watched()) t->Unwatch(*this);
}

void Animator::OnTransformChanged() {
    if (asleep_) system_->Moved(*this);
}

void Animator::CatchUp() const {
    if (asleep_) system_->CatchUp(const_cast<Animator&>(*this));
}

void Animator::WakeUp() const {
    if (asleep_) system_->Wake(const_cast<Animator&>(*this));
}

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnEnable() {
    if (!registered_) {
        Engine::Current().GetSystem<AnimatorSystem>().Add(*this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        if (auto* sys = Engine::Current().FindSystem<AnimatorSystem>()) sys->Remove(*this);
        registered_ = false;
    }
    // Waking again starts over, as a freshly loaded animator would.
    if (bound_) Restart();
}

// ---- binding -------------------------------------------------------------------------------------

bool Animator::EnsureBound() const {
    if (bound_ != runtimeAnimatorController) {
        WakeUp();
        tracksPending_ = false;  // the old controller's curves are gone with it
        bound_ = runtimeAnimatorController;
        if (bound_) {
            bindings_.assign(bound_->maxTracks(), Ref<Component>());
            Restart();
        } else {
            values_.clear();
            bindings_.clear();
            state_ = -1;
            ++epoch_;
        }
    }
    return bound_ != nullptr;
}

void Animator::Restart() const {
    const auto& params = bound_->parameters();
    values_.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        values_[i] = Value{params[i].defaultFloat, params[i].defaultInt, params[i].defaultBool};
        if (params[i].type == Type::Trigger) values_[i].b = false;
    }
    EnterState(bound_->entryState());
    ++epoch_;
}

void Animator::EnterState(int state) const {
    // Curves left out far from the view: the old state's last values stay on screen, as they
    // would had they been written.
    if (tracksPending_ && state_ >= 0) ApplyTracksAt(passTime_);
    tracksPending_ = false;
    state_ = state;
    changed_ = true;
    // A quiet state only counts time until a parameter changes: no events and no exit times.
    const auto& entered = bound_->states()[static_cast<size_t>(state)];
    quiet_ = !entered.clip || entered.clip->events().empty();
    auto exits = [&](int i) { return bound_->transitions()[static_cast<size_t>(i)].hasExitTime; };
    for (int i : bound_->anyStateTransitions()) quiet_ = quiet_ && !exits(i);
    for (int i : bound_->TransitionsFrom(state)) quiet_ = quiet_ && !exits(i);
    time_ = 0;
    firstStep_ = true;
    bindingsStale_ = true;  // found when the state is next applied
}

void Animator::ResolveBindings() const {
    // A sleeper's own watch is no collider: it must not count as one riding on its transform.
    if (!asleep_)
        if (Transform* t = watched()) t->Unwatch(const_cast<Animator&>(*this));
    const AnimationClip* clip = current()->clip;
    size_t n = clip ? clip->tracks().size() : 0;
    pictureOnly_ = true;
    for (size_t i = 0; i < n; ++i) {
        const AnimationClip::Track& track = clip->tracks()[i];
        Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
        Component* c = t ? track.binding->find(t->gameObject()) : nullptr;
        if (!c) {
            bound_->WarnOnce(&track, [&] {
                return "Animator on '" + name() + "': clip '" + clip->name() + "' animates " +
                       track.property + " of " +
                       (track.path.empty() ? std::string("the object itself") : "'" + track.path + "'") +
                       ", which has no such component";
            });
        }
        bindings_[i] = c;
        if (auto* moved = dynamic_cast<Transform*>(c))
            pictureOnly_ = pictureOnly_ && !moved->hasWatches();  // no collider rides on it
        else
            pictureOnly_ = pictureOnly_ && (!c || dynamic_cast<SpriteRenderer*>(c));
    }
    for (size_t i = n; i < bindings_.size(); ++i) bindings_[i].reset();
    bindingsStale_ = false;
}

const AnimatorController::State* Animator::current() const {
    return &bound_->states()[static_cast<size_t>(state_)];
}

// ---- parameters ----------------------------------------------------------------------------------

Animator::Value* Animator::Find(std::string_view name, Type type) const {
    if (!EnsureBound()) return nullptr;
    int i = bound_->FindParameter(name);
    if (i < 0) {
        bound_->WarnOnce(kMissingParameter, name, [&] {
            return "Parameter '" + std::string(name) + "' does not exist in animator controller '" +
                   bound_->name() + "' (animator on '" + this->name() + "')";
        });
        return nullptr;
    }
    const auto& p = bound_->parameters()[static_cast<size_t>(i)];
    if (p.type != type) {
        bound_->WarnOnce(kWrongType, name, [&] {
            return "Parameter '" + std::string(name) + "' of animator controller '" + bound_->name() +
                   "' is a " + AnimatorController::TypeName(p.type) + ", not a " +
                   AnimatorController::TypeName(type) + " (animator on '" + this->name() + "')";
        });
        return nullptr;
    }
    return &values_[static_cast<size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
    if (!isActiveAndEnabled()) return;
    WakeUp();
    if (Value* v = Find(name, Type::Trigger)) {
        v->b = true;
        changed_ = true;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (!isActiveAndEnabled()) return;
    WakeUp();
    if (Value* v = Find(name, Type::Trigger)) {
        v->b = false;
        changed_ = true;
    }
}
void Animator::SetBool(std::string_view name, bool value) {
    if (!isActiveAndEnabled()) return;
    WakeUp();
    if (Value* v = Find(name, Type::Bool)) {
        v->b = value;
        changed_ = true;
    }
}
void Animator::SetInteger(std::string_view name, int value) {
    if (!isActiveAndEnabled()) return;
    WakeUp();
    if (Value* v = Find(name, Type::Int)) {
        v->i = value;
        changed_ = true;
    }
}
void Animator::SetFloat(std::string_view name, float value) {
    if (!isActiveAndEnabled()) return;
    WakeUp();
    if (Value* v = Find(name, Type::Float)) {
        v->f = value;
        changed_ = true;
    }
}
bool Animator::GetTrigger(std::string_view name) const {
    const Value* v = Find(name, Type::Trigger);
    return v && v->b;
}
bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name, Type::Bool);
    return v && v->b;
}
int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name, Type::Int);
    return v ? v->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name, Type::Float);
    return v ? v->f : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
    return EnsureBound() && bound_->FindParameter(name) >= 0;
}

// ---- states --------------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!isActiveAndEnabled() || !EnsureBound()) return;
    WakeUp();
    int s = bound_->FindState(stateName);
    if (s < 0) {
        bound_->WarnOnce(kMissingState, stateName, [&] {
            return "State '" + std::string(stateName) + "' does not exist in animator controller '" +
                   bound_->name() + "' (animator on '" + name() + "')";
        });
        return;
    }
    EnterState(s);
    time_ = std::max(0.0f, normalizedTime) * static_cast<double>(current()->length());
    ++epoch_;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return EnsureBound() ? current()->name : none;
}

bool Animator::IsInState(std::string_view stateName) const {
    return EnsureBound() && current()->name == stateName;
}

float Animator::normalizedTime() const {
    if (!EnsureBound()) return 0;
    CatchUp();
    return static_cast<float>(time_ / current()->length());
}

// ---- evaluation ----------------------------------------------------------------------------------

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const auto& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        bool isInt = bound_->parameters()[static_cast<size_t>(c.parameter)].type == Type::Int;
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v.b;
                break;
            case Mode::IfNot:
                ok = !v.b;
                break;
            case Mode::Equals:
                ok = v.i == c.intThreshold;
                break;
            case Mode::NotEquals:
                ok = v.i != c.intThreshold;
                break;
            case Mode::Greater:
                ok = isInt ? v.i > c.intThreshold : v.f > c.threshold;
                break;
            case Mode::Less:
                ok = isInt ? v.i < c.intThreshold : v.f < c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitReady(const AnimatorController::Transition& t, double prevTime, double curTime) const {
    if (!t.hasExitTime) return true;
    const auto& s = *current();
    if (RepeatsEachPass(t, s)) return ExitPointAfter(t, s, prevTime) <= curTime;  // crossed in this step
    return curTime >= static_cast<double>(t.exitTime) * s.length();               // reached, and stays so
}

double Animator::NextExitPoint(double after) const {
    double best = INFINITY;
    const auto& s = *current();
    auto consider = [&](int index) {
        const auto& t = bound_->transitions()[static_cast<size_t>(index)];
        if (!t.hasExitTime ||
            (t.from == AnimatorController::kAnyState && t.to == state_ && !t.canTransitionToSelf))
            return;
        best = std::min(best, ExitPointAfter(t, s, after));
    };
    for (int i : bound_->anyStateTransitions()) consider(i);
    for (int i : bound_->TransitionsFrom(state_)) consider(i);
    return best;
}

bool Animator::TryTransitions(double prevTime, double curTime) {
    auto take = [&](const AnimatorController::Transition& t) {
        for (const auto& c : t.conditions)
            if (bound_->parameters()[static_cast<size_t>(c.parameter)].type == Type::Trigger)
                values_[static_cast<size_t>(c.parameter)].b = false;  // consumed
        EnterState(t.to);
    };
    for (int i : bound_->anyStateTransitions()) {
        const auto& t = bound_->transitions()[static_cast<size_t>(i)];
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t) && ExitReady(t, prevTime, curTime)) {
            take(t);
            return true;
        }
    }
    for (int i : bound_->TransitionsFrom(state_)) {
        const auto& t = bound_->transitions()[static_cast<size_t>(i)];
        if (ConditionsHold(t) && ExitReady(t, prevTime, curTime)) {
            take(t);
            return true;
        }
    }
    return false;
}

bool Animator::Interrupted(uint32_t epoch) const {
    return epoch_ != epoch || bound_ != runtimeAnimatorController || !isActiveAndEnabled() ||
           destroyRequested();
}

bool Animator::FireEvents(double from, double to, bool inclusiveStart, uint32_t epoch) {
    const auto& s = *current();
    if (!s.clip || s.clip->events().empty() || to < from) return true;
    const auto& events = s.clip->events();
    auto crossed = [&](double t) { return (t > from || (inclusiveStart && t >= from)) && t <= to; };
    auto fire = [&](const AnimationClip::Event& ev) {
        InvokeOperation(gameObject(), ev.function, ev.argument);
        return !Interrupted(epoch);
    };
    if (!s.loop) {
        for (const auto& ev : events)
            if (crossed(ev.time) && !fire(ev)) return false;
        return true;
    }
    double len = s.clip->length();
    auto k0 = static_cast<long long>(std::floor(from / len));
    auto k1 = static_cast<long long>(std::floor(to / len));
    k0 = std::max(k0, k1 - kMaxWraps);
    for (long long k = k0; k <= k1; ++k)
        for (const auto& ev : events)
            if (crossed(static_cast<double>(k) * len + ev.time) && !fire(ev)) return false;
    return true;
}

void Animator::ApplyTracks() const {
    ApplyTracksAt(time_);
}

void Animator::ApplyPending() const {
    CatchUp();
    if (!tracksPending_) return;
    tracksPending_ = false;
    ApplyTracks();
}

void Animator::ApplyTracksAt(double time) const {
    if (bindingsStale_) ResolveBindings();
    const auto& s = *current();
    if (!s.clip) return;
    const float length = s.clip->length();
    auto t = static_cast<float>(s.loop ? AnimationClip::LoopTime(time, length)
                                       : std::min(time, static_cast<double>(length)));
    const auto& tracks = s.clip->tracks();
    const size_t n = tracks.size();  // a clip never changes
    for (size_t i = 0; i < n; ++i) {
        Component* c = bindings_[i].get();
        if (!c) continue;
        const AnimationClip::Track& track = tracks[i];
        if (track.isSprite())
            track.binding->WriteSprite(*c, track.SpriteAt(t));
        else
            track.binding->WriteFloat(*c, track.Evaluate(t));
    }
}

void Animator::Evaluate(float dt, bool near) {
    // Woken by a move of its object: the watch is no longer needed (it could not go inside its
    // own call).
    if (Transform* t = watched()) t->Unwatch(*this);
    if (!EnsureBound()) return;
    double remaining = static_cast<double>(dt) * std::max(0.0f, speed.get());
    // In a quiet state with nothing changed since a pass found no transition, this pass would
    // find none either: only its time moves on (the same sums as the full pass below).
    const bool unchanged = quiet_ && !changed_;
    changed_ = false;
    if (unchanged) {
        const double rate = current()->speed;
        if (remaining > 0 && rate > 0) {
            firstStep_ = false;
            time_ = time_ + remaining * rate;
        }
        FinishPass(near);
        return;
    }
    const uint32_t epoch = epoch_;
    // Parameters set since the last pass may open a transition right away.
    TryTransitions(time_, time_);
    // Advance to the next exit time within this frame, if any, and check the transitions there; a
    // new state gets the rest of the frame, so switches do not depend on the frame rate.
    for (int step = 0; step < kMaxSteps && remaining > 0; ++step) {
        double rate = current()->speed;
        if (rate <= 0) break;
        double t0 = time_;
        double t1 = t0 + remaining * rate;
        double exitPoint = NextExitPoint(t0);
        bool reachesExit = exitPoint <= t1;
        double end = reachesExit ? exitPoint : t1;
        bool inclusive = firstStep_;
        firstStep_ = false;
        time_ = end;
        if (!FireEvents(t0, end, inclusive, epoch)) return;  // an event switched or stopped us
        remaining -= (end - t0) / rate;
        if (!reachesExit) break;
        TryTransitions(t0, end);
    }
    FinishPass(near);
}

void Animator::FinishPass(bool near) {
    passTime_ = time_;
    if (bindingsStale_) ResolveBindings();
    if (!near && pictureOnly_) {
        tracksPending_ = true;
        return;
    }
    tracksPending_ = false;
    ApplyTracks();
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    using Kind = CallArgument::Kind;
    t.field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .field("speed", &Animator::speed)
        .method("SetTrigger", Kind::String,
                [](Animator& a, const CallArgument& v) { a.SetTrigger(v.stringValue); })
        .method("ResetTrigger", Kind::String,
                [](Animator& a, const CallArgument& v) { a.ResetTrigger(v.stringValue); })
        .method("Play", Kind::String, [](Animator& a, const CallArgument& v) { a.Play(v.stringValue); });
}

}  // namespace engine
