#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

/// The members an engine pass steps once per frame, in the order they were added. Members come
/// and go while a pass runs (a member's own step may enable or disable others, or itself): one
/// removed during the pass is not stepped again and its slot is compacted away when the pass
/// ends; one added during the pass is first stepped by the next pass. Holds pointers it does not
/// own; a member must be removed before it is destroyed. Main thread only; `Run` is not reentrant.
template <class T>
class TickList {
public:
    /// Reserves room for `capacity` members: adding, removing and running never allocate while
    /// the list holds no more than that.
    explicit TickList(std::size_t capacity) { items_.reserve(capacity); }

    /// Appends `item` (which must not be a member already).
    void Add(T& item) { items_.push_back(&item); }

    /// Takes `item` out; nothing when it is not a member. Keeps the order of the others.
    void Remove(T& item) {
        auto it = std::find(items_.begin(), items_.end(), &item);
        if (it == items_.end()) return;
        if (running_) {
            *it = nullptr;  // the pass is iterating: a hole, compacted when it ends
            holes_ = true;
        } else {
            items_.erase(it);
        }
    }

    /// Number of members.
    int count() const {
        return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](T* t) { return t; }));
    }

    /// Calls `step(T&)` on each member that was there when the pass began and is still there.
    template <class Step>
    void Run(Step&& step) {
        running_ = true;
        const std::size_t n = items_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (T* t = items_[i]) step(*t);
        running_ = false;
        if (holes_) {
            std::erase(items_, nullptr);
            holes_ = false;
        }
    }

private:
    std::vector<T*> items_;
    bool running_ = false;
    bool holes_ = false;
};

}  // namespace engine
