#include "engine/ui/RectMask2D.h"

#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeBox;
using ui_test::MakeCanvas;
using ui_test::ScreenGuard;

// Below a mask, widgets carry its rectangle as their clip, those wholly outside are not drawn, and
// the pointer reaches them only inside it. Nested masks intersect; the mask's own widget is not clipped.
TEST(RectMask2D, ClipsDrawingAndPointerToItsRectangle) {
    Engine e;
    ScreenGuard screen{1000, 500};
    GameObject* canvas = MakeCanvas(e, "Canvas");
    GameObject* view = MakeBox(e, "View", canvas, {100, 100, 300, 200});
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    GameObject* inside = MakeBox(e, "Inside", view, {10, 10, 50, 50});
    inside->AddComponent<Image>();
    GameObject* across = MakeBox(e, "Across", view, {250, 150, 100, 100});  // pokes out top right
    across->AddComponent<Image>();
    GameObject* outside = MakeBox(e, "Outside", view, {0, 400, 50, 50});
    outside->AddComponent<Image>();
    GameObject* inner = MakeBox(e, "Inner", view, {200, 0, 100, 100});
    inner->AddComponent<RectMask2D>();
    GameObject* deep = MakeBox(e, "Deep", inner, {50, 50, 200, 200});
    deep->AddComponent<Image>();

    std::vector<UIDrawItem> items;
    e.GetSystem<UISystem>().BuildDrawList(items);
    std::vector<std::string> names;
    for (const UIDrawItem& i : items) names.push_back(i.image->gameObject().name());
    ASSERT_EQ(names, (std::vector<std::string>{"View", "Inside", "Across", "Deep"}));
    EXPECT_FALSE(items[0].clipped);
    EXPECT_TRUE(items[1].clipped);
    EXPECT_EQ(items[1].clip, (Rect{100, 100, 300, 200}));
    EXPECT_EQ(items[2].rect, (Rect{350, 250, 100, 100}));  // drawn whole, cut by its clip
    EXPECT_EQ(items[3].clip, (Rect{300, 100, 100, 100}));  // both masks

    UISystem& ui = e.GetSystem<UISystem>();
    auto hit = [&](Vec2 p) -> std::string {
        Graphic* g = ui.Raycast(p);
        return g ? g->gameObject().name() : "nothing";
    };
    EXPECT_EQ(hit({380, 280}), "Across");   // inside the view
    EXPECT_EQ(hit({420, 280}), "nothing");  // the part of Across outside the view
    EXPECT_EQ(hit({380, 180}), "Deep");     // inside both masks
    EXPECT_EQ(hit({450, 180}), "nothing");  // Deep outside the inner mask
    EXPECT_EQ(hit({120, 480}), "nothing");
}
