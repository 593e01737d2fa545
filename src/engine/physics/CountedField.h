#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/FieldTraits.h"

namespace engine {

/// Counts the changing writes of one kind of counted field (`Kind` only tells the kinds apart),
/// from any thread: scenes may be built on a loader thread.
template <class Kind>
struct FieldWriteCounter {
    static void Count() { writes.fetch_add(1, std::memory_order_relaxed); }
    /// Changing writes so far, in this process.
    static uint64_t Writes() { return writes.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> writes{0};
};

/// A designer field that reads as its value and is written by plain assignment, as any field; each
/// write that changes the value calls `Counter::Count()`, so that the physics world looks its
/// components' fields over only before a step that follows such a write, not before every step.
/// The collider and rigidbody fields are this with a counter each (`ColliderField`,
/// `RigidbodyField`).
template <class T, class Counter>
class CountedField {
public:
    CountedField() = default;
    CountedField(const T& value) : value_(value) {}  // NOLINT: reads and writes as a plain T
    CountedField(const CountedField&) = default;
    CountedField& operator=(const CountedField& other) { return *this = other.value_; }
    CountedField& operator=(const T& value) {
        if (!(value_ == value)) Counter::Count();
        value_ = value;  // as written, even where it compares equal (-0 over 0)
        return *this;
    }

    operator const T&() const { return value_; }  // NOLINT: reads as a plain T
    const T& get() const { return value_; }
    /// Member access for reading (`box.size->x`); a part is written by assigning the whole value.
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

/// Scene files spell a counted field as its value.
template <class T, class Counter>
struct FieldTraits<CountedField<T, Counter>> {
    static std::string Name() { return FieldTraits<T>::Name(); }
    static std::string Load(CountedField<T, Counter>& out, const void* json, LoadContext& ctx) {
        T value = out;
        std::string error = FieldTraits<T>::Load(value, json, ctx);
        if (error.empty()) out = value;
        return error;
    }
};

}  // namespace engine
