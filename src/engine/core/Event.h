#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// A multicast list of callbacks. A subscription belongs to an owner object and dies with it,
/// so a destroyed subscriber is never called. Raising with no subscriber does nothing.
template <class... Args>
class Event {
public:
    /// Adds `fn`, owned by `owner` (null: lives as long as the event).
    void Subscribe(const Object* owner, std::function<void(Args...)> fn) {
        Sub s;
        if (owner) {
            s.index = owner->handleIndex();
            s.generation = owner->handleGeneration();
        }
        s.fn = std::move(fn);
        subs_.push_back(std::move(s));
    }
    /// Removes every subscription of `owner`.
    void Unsubscribe(const Object* owner) {
        if (!owner) return;
        for (auto& s : subs_)
            if (s.generation == owner->handleGeneration() && s.index == owner->handleIndex()) s.fn = nullptr;
        Compact();
    }
    /// Calls every live subscriber in order of subscription. Subscriptions added during the call
    /// are not called until the next raise.
    void Raise(Args... args) {
        ++depth_;
        size_t n = subs_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!subs_[i].fn) continue;
            if (subs_[i].generation != 0 && !Object::Resolve(subs_[i].index, subs_[i].generation)) {
                subs_[i].fn = nullptr;
                continue;
            }
            auto fn = subs_[i].fn;  // the callback may unsubscribe itself
            fn(args...);
        }
        --depth_;
        Compact();
    }
    /// Number of live subscriptions.
    int count() const {
        int n = 0;
        for (auto& s : subs_)
            if (s.fn && (s.generation == 0 || Object::Resolve(s.index, s.generation))) ++n;
        return n;
    }
    void Clear() {
        for (auto& s : subs_) s.fn = nullptr;
        Compact();
    }

private:
    struct Sub {
        uint32_t index = 0, generation = 0;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(subs_, [](const Sub& s) { return !s.fn; });
    }
    std::vector<Sub> subs_;
    int depth_ = 0;
};

}  // namespace engine
