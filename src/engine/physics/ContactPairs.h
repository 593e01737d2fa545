#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;

/// The state of one pair of colliders that touch or overlap (or did until the last dispatch).
/// `a` is the collider created first (lower serial), so a pair has one record whatever order the
/// physics reports it in, and the two sides are served in the same order in every run.
struct ContactPair {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    uint32_t aIndex = 0, aGeneration = 0;  // handles, to test liveness without touching the pointers
    uint32_t bIndex = 0, bGeneration = 0;
    uint64_t aSerial = 0, bSerial = 0;
    bool trigger = false;      ///< one of the two is a trigger: overlap events, no collision
    bool reported = false;     ///< the enter callback went out
    bool began = false;        ///< a begin arrived since the last dispatch
    int16_t touching = 0;      ///< Box2D contacts that currently touch
    uint32_t overlapStep = 0;  ///< step in which the kinematic overlap pass last saw it
    // First contact of a solid pair (world units): normal from a toward b.
    std::array<Vec2, 2> points{};
    int pointCount = 0;
    Vec2 normal;
    Vec2 velocityA, velocityB;
};

/// The touching pairs, with an open-addressing index for O(1) lookup from contact callbacks.
/// Allocation-free while the number of pairs stays under its reserve.
class ContactPairs {
public:
    ContactPairs();

    /// The record of the pair, or null.
    ContactPair* Find(const Collider2D& x, const Collider2D& y, bool trigger);
    /// The record of the pair, created (not reported, not touching) when missing. A reference into
    /// the list: valid until the next FindOrAdd or RemoveIf.
    ContactPair& FindOrAdd(Collider2D& x, Collider2D& y, bool trigger);
    std::vector<ContactPair>& all() { return pairs_; }
    /// Removes the pairs for which `pred` holds, keeping the order of the others.
    template <class Pred>
    void RemoveIf(Pred pred) {
        size_t before = pairs_.size();
        std::erase_if(pairs_, pred);
        if (pairs_.size() != before) Reindex(slots_.size());
    }
    void Clear();

private:
    int32_t* SlotFor(uint64_t lo, uint64_t hi, bool trigger);
    void Reindex(size_t slotCount);

    std::vector<ContactPair> pairs_;
    std::vector<int32_t> slots_;  // -1: empty; otherwise an index into pairs_
};

}  // namespace engine
