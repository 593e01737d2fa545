/*
 * Checks the order in which TickList steps its members, what happens when the list changes during
 * a pass, and that passes within the reserved room stay off the heap. Pass runs the list and
 * returns the ids in the order they were stepped. A member's onStep lets a case add or remove
 * members from inside the running pass.
 */
#include "engine/core/TickList.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"

using engine::TickList;

namespace {

/// A member whose step writes its id into the pass log and then does what the case asks.
struct Member {
    Member(int i = 0) : id(i) {}
    int id;
    std::function<void()> onStep;
};

struct Pass {
    TickList<Member> list{16};
    std::vector<int> log;

    std::vector<int> Run() {
        log.clear();
        list.Run([this](Member& m) {
            // Logged before onStep runs, so a member that removes itself still appears in that
            // pass.
            log.push_back(m.id);
            if (m.onStep) m.onStep();
        });
        return log;
    }
};

}  // namespace

TEST(TickList, StepsInTheOrderOfAdditionAndKeepsItAcrossRemovals) {
    Member a{1}, b{2}, c{3}, d{4};
    Pass p;
    for (Member* m : {&a, &b, &c, &d}) p.list.Add(*m);
    EXPECT_EQ(p.Run(), (std::vector<int>{1, 2, 3, 4}));
    p.list.Remove(b);
    p.list.Remove(b);  // no longer a member: nothing
    EXPECT_EQ(p.list.count(), 3);
    EXPECT_EQ(p.Run(), (std::vector<int>{1, 3, 4}));
    // Coming back counts as a new addition: 2 goes to the end, not to its old place between 1 and
    // 3.
    p.list.Add(b);
    EXPECT_EQ(p.Run(), (std::vector<int>{1, 3, 4, 2}));
}

TEST(TickList, ChangesDuringAPassTakeEffectAsTheyHappenAndHolesCloseAfterwards) {
    // Member 2 changes the list from inside its own step; 1 was stepped before, 3 and 4 come after.
    struct Case {
        const char* name;
        std::function<void(Pass&, Member (&)[5])> change;
        std::vector<int> thisPass, nextPass;
    };
    const Case cases[] = {
        {"removes one already stepped",
         [](Pass& p, Member(&m)[5]) { p.list.Remove(m[0]); },
         {1, 2, 3, 4},
         {2, 3, 4}},
        {"removes itself", [](Pass& p, Member(&m)[5]) { p.list.Remove(m[1]); }, {1, 2, 3, 4}, {1, 3, 4}},
        {"removes one still to come",
         [](Pass& p, Member(&m)[5]) { p.list.Remove(m[2]); },
         {1, 2, 4},
         {1, 2, 4}},
        {"adds one", [](Pass& p, Member(&m)[5]) { p.list.Add(m[4]); }, {1, 2, 3, 4}, {1, 2, 3, 4, 5}},
        {"adds one and removes it again",
         [](Pass& p, Member(&m)[5]) {
             p.list.Add(m[4]);
             p.list.Remove(m[4]);
         },
         {1, 2, 3, 4},
         {1, 2, 3, 4}},
        {"removes all",
         [](Pass& p, Member(&m)[5]) {
             // By now 1 and 2 are both in the log, so this pass still reports 1, 2 and the next
             // one is empty.
             for (int i = 0; i < 4; ++i) p.list.Remove(m[i]);
         },
         {1, 2},
         {}},
    };
    for (const Case& c : cases) {
        Member m[5] = {{1}, {2}, {3}, {4}, {5}};
        Pass p;
        for (int i = 0; i < 4; ++i) p.list.Add(m[i]);
        bool once = false;
        m[1].onStep = [&] {
            // The change happens in the first pass only, so the second shows the list it left
            // behind.
            if (!once) c.change(p, m);
            once = true;
        };
        EXPECT_EQ(p.Run(), c.thisPass) << c.name;
        EXPECT_EQ(p.list.count(), static_cast<int>(c.nextPass.size())) << c.name;
        EXPECT_EQ(p.Run(), c.nextPass) << c.name;
    }
}

TEST(TickList, PassesWithinTheReservedRoomDoNotAllocate) {
    Member m[8];
    for (int i = 0; i < 8; ++i) m[i].id = i;
    TickList<Member> list(8);
    for (int i = 0; i < 6; ++i) list.Add(m[i]);
    int stepped = 0;
    alloccount::Start();
    for (int frame = 0; frame < 10; ++frame) {
        list.Run([&](Member& x) {
            ++stepped;
            if (x.id == 1) {  // churn inside the pass: one leaves, another comes
                // Frame 0 removes m[6], not yet a member, and adds m[7]; frame 1 swaps them, and
                // so on. The list therefore never has more than seven members, within its room for
                // eight.
                list.Remove(m[6 + frame % 2]);
                list.Add(m[6 + (frame + 1) % 2]);
            }
        });
        list.Remove(m[0]);
        list.Add(m[0]);
    }
    EXPECT_EQ(alloccount::Stop(), 0);
    // Guards against an empty loop passing the allocation check: six lasting members over ten
    // passes make 60 steps.
    EXPECT_GT(stepped, 50);
}
