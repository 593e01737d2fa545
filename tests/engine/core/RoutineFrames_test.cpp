#include "engine/core/RoutineFrames.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {
// Starts a short routine on demand, as game components do in play (a spring's bounce).
class Bouncer final : public Behaviour {
public:
    int done = 0;
    void Bounce() { StartCoroutine("Bounce", Run()); }

private:
    Routine Run() {
        co_await WaitForSeconds(0.05f);
        ++done;
    }
};
}  // namespace

TEST(RoutineFrames, BlocksComeBackAndAreHandedOutAgainWithoutTheHeap) {
    RoutineFrames::Reserve();
    struct Case {
        size_t size;
        int count;  // more than one chunk's worth makes the lists grow once
    };
    for (const Case c : {Case{24, 8}, Case{200, 8}, Case{2000, 40}}) {
        SCOPED_TRACE(c.size);
        std::vector<void*> blocks;
        for (int i = 0; i < c.count; ++i) blocks.push_back(RoutineFrames::Allocate(c.size));
        for (void* b : blocks) {
            ASSERT_NE(b, nullptr);
            std::memset(b, 0xAB, c.size);  // the whole size is usable (the sanitizer checks)
        }
        for (void* b : blocks) RoutineFrames::Free(b, c.size);
        alloccount::Start();
        for (int i = 0; i < c.count; ++i) blocks[static_cast<size_t>(i)] = RoutineFrames::Allocate(c.size);
        for (void* b : blocks) RoutineFrames::Free(b, c.size);
        EXPECT_EQ(alloccount::Stop(), 0);
    }
    // Beyond the largest block a frame goes to the heap, and back.
    void* big = RoutineFrames::Allocate(1 << 16);
    std::memset(big, 0, 1 << 16);
    RoutineFrames::Free(big, 1 << 16);
}

TEST(RoutineFrames, RoutinesStartedInPlayAllocateNothing) {
    Engine e;
    Bouncer* b = e.activeScene().CreateGameObject("spring")->AddComponent<Bouncer>();
    e.RunFrame(kFixedDeltaTime);
    b->Bounce();  // the first one may grow the engine's own lists
    e.RunFor(0.2f, kFixedDeltaTime);
    alloccount::Start();
    for (int i = 0; i < 20; ++i) {
        b->Bounce();
        b->Bounce();
        e.RunFor(0.1f, kFixedDeltaTime);
    }
    EXPECT_EQ(alloccount::Stop(), 0);
    EXPECT_EQ(b->done, 41);
}
