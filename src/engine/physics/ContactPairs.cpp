/*
 * Keeps contact pairs in a dense list and finds them through a hash table of list indices with
 * linear probing. The two serials, smaller first, and the trigger flag form the key, so either
 * argument order reaches the same record. Adding looks the pair up, grows the table if needed,
 * then stores the new record's list index in its slot.
 */
#include "engine/physics/ContactPairs.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"

namespace engine {
namespace {
constexpr size_t kInitialPairs = 512;

// SlotFor keeps just the low bits, so the shifts and multiplications must carry differences in the
// high bits down to them.
uint64_t Hash(uint64_t lo, uint64_t hi, bool trigger) {
    uint64_t x = (lo * 0xD6E8FEB86659FD93ull) ^ hi ^ (trigger ? 0x9E3779B97F4A7C15ull : 0);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}
}  // namespace

ContactPairs::ContactPairs() {
    pairs_.reserve(kInitialPairs);
    slots_.assign(kInitialPairs * 2, -1);
}

// Returns the slot that holds the key, or the empty one where its probe run ends, ready to be
// filled. The mask needs a power-of-two slot count, and the loop ends because FindOrAdd keeps at
// least half of the slots empty.
int32_t* ContactPairs::SlotFor(uint64_t lo, uint64_t hi, bool trigger) {
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(lo, hi, trigger) & mask;; i = (i + 1) & mask) {
        int32_t idx = slots_[i];
        if (idx < 0) return &slots_[i];
        const ContactPair& p = pairs_[static_cast<size_t>(idx)];
        if (p.trigger == trigger && p.aSerial == lo && p.bSerial == hi) return &slots_[i];
    }
}

ContactPair* ContactPairs::Find(const Collider2D& x, const Collider2D& y, bool trigger) {
    uint64_t lo = std::min(x.serial(), y.serial()), hi = std::max(x.serial(), y.serial());
    int32_t idx = *SlotFor(lo, hi, trigger);
    return idx < 0 ? nullptr : &pairs_[static_cast<size_t>(idx)];
}

ContactPair& ContactPairs::FindOrAdd(Collider2D& x, Collider2D& y, bool trigger) {
    if (ContactPair* p = Find(x, y, trigger)) return *p;
    // Must come before SlotFor below, as Reindex replaces the slots that its result points into.
    // With 1024 slots, the 513th pair gives 1026 > 1024 and the table doubles to 2048.
    if ((pairs_.size() + 1) * 2 > slots_.size()) Reindex(slots_.size() * 2);
    Collider2D& a = x.serial() < y.serial() ? x : y;
    Collider2D& b = &a == &x ? y : x;
    ContactPair p;
    p.a = &a;
    p.b = &b;
    p.aIndex = a.handleIndex();
    p.aGeneration = a.handleGeneration();
    p.bIndex = b.handleIndex();
    p.bGeneration = b.handleGeneration();
    p.aSerial = a.serial();
    p.bSerial = b.serial();
    p.trigger = trigger;
    *SlotFor(a.serial(), b.serial(), trigger) = static_cast<int32_t>(pairs_.size());
    pairs_.push_back(p);
    return pairs_.back();
}

void ContactPairs::Clear() {
    pairs_.clear();
    std::fill(slots_.begin(), slots_.end(), -1);
}

void ContactPairs::Reindex(size_t slotCount) {
    // Rebuilt whole: erasing from pairs_ shifts later indices, and a single emptied slot would cut
    // the probe runs that pass through it.
    slots_.assign(slotCount, -1);
    for (size_t i = 0; i < pairs_.size(); ++i)
        *SlotFor(pairs_[i].aSerial, pairs_[i].bSerial, pairs_[i].trigger) = static_cast<int32_t>(i);
}

}  // namespace engine
