/*
 * Checks how a Transform tells its watches that its world pose changed, and how the world position
 * it keeps stays right when something above it changes. A CountingWatch is put on a transform, the
 * hierarchy is altered, and the test looks at the count or asks the watch which transform it is
 * on. A watch also marks the ancestors, so hasWatches() holds up the chain and has to follow a
 * branch to its new parent. The position test uses no watch: it compares reads with coordinates
 * worked out by hand.
 */
#include "engine/core/Transform.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
// Counts what it hears.
class CountingWatch final : public TransformWatch {
public:
    int heard = 0;
    void OnTransformChanged() override { ++heard; }
};
}  // namespace

TEST(TransformWatch, HearsEveryChangeOfItsWorldPoseAndNothingElse) {
    Engine e;
    Scene& s = e.activeScene();
    Transform& root = s.CreateGameObject("root")->transform();
    Transform& mid = s.CreateGameObject("mid", &root)->transform();
    Transform& leaf = s.CreateGameObject("leaf", &mid)->transform();
    Transform& sibling = s.CreateGameObject("sibling", &root)->transform();
    Transform& other = s.CreateGameObject("other")->transform();
    CountingWatch watch;
    leaf.Watch(watch);
    EXPECT_TRUE(root.hasWatches() && mid.hasWatches() && leaf.hasWatches());
    EXPECT_FALSE(sibling.hasWatches() || other.hasWatches());

    struct Step {
        const char* what;
        std::function<void()> change;
        bool heard;  // whether it is told (a reparenting may tell it more than once)
    };
    // The steps share one hierarchy and run in this order, so later ones rest on earlier ones.
    // Writing rotation 30 and scale 2 again is no change only because both were set above, and the
    // old parent is unrelated only once mid has moved under other.
    const Step steps[] = {
        {"its own position",
         [&] {
             leaf.SetLocalPosition({1, 0, 0});
         },
         true},
        {"an ancestor's rotation", [&] { root.SetLocalRotation(30); }, true},
        {"its parent's scale",
         [&] {
             mid.SetLocalScale({2, 2, 1});
         },
         true},
        {"a world position set through the chain",
         [&] {
             leaf.SetPosition({5, 5, 0});
         },
         true},
        {"the values it already has, written again",
         [&] {
             root.SetLocalRotation(30);
             mid.SetLocalScale({2, 2, 1});
             leaf.SetLocalPosition(leaf.localPosition());
         },
         false},
        {"a zero of the other sign",
         [&] {
             // -0.0f == 0.0f is true in C++, so a plain float comparison would take this for the
             // value already there. The step expects it to be heard, so the check for an unchanged
             // value must tell the two zeros apart.
             mid.SetLocalPosition({-0.0f, 0, 0});
         },
         true},
        {"a sibling of its parent",
         [&] {
             sibling.SetLocalPosition({3, 0, 0});
         },
         false},
        {"an unrelated object",
         [&] {
             other.SetLocalPosition({3, 0, 0});
         },
         false},
        {"a new parent for its parent", [&] { mid.SetParent(&other); }, true},
        {"the old parent, now unrelated",
         [&] {
             root.SetLocalPosition({9, 9, 0});
         },
         false},
        {"the new parent", [&] { other.SetLocalRotation(10); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = watch.heard;
        step.change();
        EXPECT_EQ(watch.heard > before, step.heard);
    }
    // The counts moved with the branch.
    EXPECT_FALSE(root.hasWatches());
    EXPECT_TRUE(other.hasWatches());

    // Taking the watch off the leaf must also clear the mark on every ancestor, here mid and its
    // new parent.
    leaf.Unwatch(watch);
    EXPECT_FALSE(other.hasWatches() || mid.hasWatches() || leaf.hasWatches());
    leaf.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(watch.watched(), nullptr);
}

TEST(TransformWatch, SeveralWatchesOneTransformAndAWatchThatMoves) {
    Engine e;
    Transform& a = e.activeScene().CreateGameObject("a")->transform();
    Transform& b = e.activeScene().CreateGameObject("b")->transform();
    CountingWatch one, two;
    a.Watch(one);
    a.Watch(two);
    a.Watch(one);  // twice on the same transform is once
    a.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(one.heard, 1);
    EXPECT_EQ(two.heard, 1);
    b.Watch(one);  // moves: leaves `a`
    EXPECT_EQ(one.watched(), &b);
    a.SetLocalPosition({2, 0, 0});
    b.SetLocalPosition({2, 0, 0});
    // One heard a's first move and b's move, two heard both moves of a. Had one stayed on a as
    // well, it would stand at 3.
    EXPECT_EQ(one.heard, 2);
    EXPECT_EQ(two.heard, 2);
    a.Unwatch(one);  // not on `a`: nothing
    EXPECT_EQ(one.watched(), &b);
    b.Unwatch(one);
    a.Unwatch(two);
    EXPECT_FALSE(a.hasWatches() || b.hasWatches());
}

TEST(TransformWatch, ADestroyedObjectLeavesItsWatchesWatchingNothing) {
    // Declared outside the engine's block, so the watch outlives the transform it was on and must
    // not keep a pointer to it.
    CountingWatch watch;
    {
        Engine e;
        GameObject* g = e.activeScene().CreateGameObject("gone");
        g->transform().Watch(watch);
        Destroy(g);
        // The link is checked after a frame has run, so the test needs Destroy to have taken
        // effect by the end of that frame, not at once.
        e.RunFrame(0.1f);
        EXPECT_EQ(watch.watched(), nullptr);
    }
    EXPECT_EQ(watch.watched(), nullptr);
}

// A child's world position is kept between reads; every change up its chain (a move, a turn or a
// scale of any ancestor, a new parent, none) shows in the next read.
TEST(TransformPosition, FollowsEveryChangeUpTheChain) {
    Engine e;
    Scene& s = e.activeScene();
    Transform& root = s.CreateGameObject("root")->transform();
    Transform& mid = s.CreateGameObject("mid", &root)->transform();
    Transform& leaf = s.CreateGameObject("leaf", &mid)->transform();
    Transform& other = s.CreateGameObject("other")->transform();
    root.SetPosition({10, 0, 0});
    mid.SetLocalPosition({5, 0, 0});
    leaf.SetLocalPosition({1, 0, 0});
    other.SetPosition({100, 100, 0});
    auto expect = [&](float x, float y) {
        for (int read = 0; read < 2; ++read) {  // the kept value reads the same
            EXPECT_NEAR(leaf.position().x, x, 1e-4f);
            EXPECT_NEAR(leaf.position().y, y, 1e-4f);
        }
    };
    expect(16, 0);
    root.SetPosition({20, 0, 0});
    expect(26, 0);
    mid.SetLocalRotation(90);
    // mid stands at (25, 0), and its quarter turn swings the leaf's local (1, 0) to (0, 1), giving
    // (25, 1). Doubling mid's scale then stretches that offset to (0, 2).
    expect(25, 1);
    mid.SetLocalScale({2, 2, 1});
    expect(25, 2);
    root.SetLocalRotation(90);
    // Root's turn carries mid's local (5, 0) to (0, 5), so mid lands on (20, 5). The leaf's offset
    // (0, 2) turns to (-2, 0), which puts the leaf at (18, 5).
    expect(18, 5);
    EXPECT_NEAR(mid.position().x, 20, 1e-4f);
    EXPECT_NEAR(mid.position().y, 5, 1e-4f);
    // With false the leaf keeps its local (1, 0) instead of its place in the world, so it jumps to
    // (101, 100) under the new parent.
    leaf.SetParent(&other, false);
    expect(101, 100);
    other.SetPosition({0, 0, 0});
    expect(1, 0);
    leaf.SetParent(nullptr, false);
    leaf.SetLocalPosition({3, 4, 0});
    expect(3, 4);
}
