// The leg box: "Legstate" says whether anything is inside (the last one out clears it), and the box
// sits behind the rabbit's facing.
#include "game/enemies/Enemy2LegController.h"

#include <gtest/gtest.h>

#include "EnemiesSupport.h"
#include "game/enemies/Enemy2LegController.h"
#include "game/player/PlayerController.h"

using namespace enemy_test;

TEST(LegBox, TwoEnterOneLeavesAndLegstateIsFalse) {
    LevelFixture f({-300, 8.2f});
    GameObject* go = f.AddBox("LegBox", "Untagged", {300, 30}, {16, 16}, true);
    engine::Animator* anim = AddAnimator(go);
    auto* leg = go->AddComponent<game::Enemy2LegController>();
    // Two bodies that fall through it one after the other, and out below (no floor there).
    GameObject* a = f.AddBox("A", "Untagged", {287, 60}, {4, 4});
    GameObject* b = f.AddBox("B", "Untagged", {287, 75}, {4, 4});
    for (GameObject* o : {a, b}) o->AddComponent<engine::Rigidbody2D>()->gravityScale = 0;
    f.Activate();
    f.Frame();
    EXPECT_FALSE(leg->isLegstate());
    const float box = go->GetComponent<engine::BoxCollider2D>()->offset->x;
    EXPECT_FLOAT_EQ(box, -13.0f);  // the rabbit faces right: the box is 13 to its left
    a->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -60});
    b->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -60});
    ASSERT_TRUE(f.RunUntil([&] { return leg->isLegstate(); }, 2.0f));
    f.Frame();
    EXPECT_TRUE(anim->GetBool("Legstate"));
    // A leaves while B is still inside: the state drops all the same.
    ASSERT_TRUE(f.RunUntil([&] { return !leg->isLegstate(); }, 2.0f));
    EXPECT_GT(b->transform().position().y, 22.0f - 2.0f);  // B is still within the box
    f.Frame();
    EXPECT_FALSE(anim->GetBool("Legstate"));
}

TEST(LegBox, TheBoxFollowsTheRabbitsFacing) {
    LevelFixture f({-300, 8.2f});
    GameObject* go = f.AddBox("LegBox", "Untagged", {300, 30}, {16, 16}, true);
    AddAnimator(go);
    go->AddComponent<game::Enemy2LegController>();
    f.Activate();
    f.player->faceRight = false;
    f.Frame(2);
    EXPECT_FLOAT_EQ(go->GetComponent<engine::BoxCollider2D>()->offset->x, 13.0f);
}
