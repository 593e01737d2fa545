#include "engine/ui/ScrollRect.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeBox;
using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::MakeRect;
using ui_test::ScreenGuard;

namespace {

// A 1000 × 500 screen; a 400-unit-high view at (100, 50) holding a list of ten rows of 100 units,
// each row a button: 600 units do not fit.
class ScrollTest : public ::testing::Test {
protected:
    int clicks[10] = {};
    Engine e;
    ScreenGuard screen{1000, 500};
    GameObject* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    FocusScope* scope = nullptr;
    Button* rows[10] = {};

    void SetUp() override {
        e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = MakeCanvas(e, "Canvas");
        GameObject* panel = MakeBox(e, "Panel", canvas, {0, 0, 1000, 500});
        scope = panel->AddComponent<FocusScope>();
        view = MakeBox(e, "View", panel, {100, 50, 600, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        GameObject* list = MakeRect(e, "Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
        content = list->GetComponent<RectTransform>();
        scroll->content = content;
        scroll->scrollSensitivity = 50;
        for (int i = 0; i < 10; ++i) {
            GameObject* row = MakeRect(e, "Row" + std::to_string(i), list, {0, 1}, {0, 1}, {0, -100.0f * i},
                                       {600, 100}, {0, 1});
            row->AddComponent<Image>();
            rows[i] = row->AddComponent<Button>();
            int* count = &clicks[i];
            rows[i]->clicked.Subscribe(nullptr, [count] { ++*count; });
        }
        e.RunFrame(1.0f / 60);
    }
    void Frame() { e.RunFrame(1.0f / 60); }
    void Key(engine::Key k) {
        e.GetSystem<engine::Input>().QueueKey(k, true);
        Frame();
        e.GetSystem<engine::Input>().QueueKey(k, false);
        Frame();
    }
};

}  // namespace

TEST_F(ScrollTest, TheWheelScrollsTheViewUnderThePointerWithinTheList) {
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 600.0f);
    e.GetSystem<engine::Input>().QueuePointerMove({300, 300});
    e.GetSystem<engine::Input>().QueueScroll({0, -2});
    Frame();
    EXPECT_FLOAT_EQ(scroll->offset(), 100.0f);
    e.GetSystem<engine::Input>().QueueScroll({0, -100});
    Frame();
    EXPECT_FLOAT_EQ(scroll->offset(), 600.0f);  // not past the end
    e.GetSystem<engine::Input>().QueueScroll({0, 100});
    Frame();
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
    // Off the view the wheel does nothing here.
    e.GetSystem<engine::Input>().QueuePointerMove({900, 300});
    e.GetSystem<engine::Input>().QueueScroll({0, -2});
    Frame();
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
}

// A finger that moves more than a fortieth of the screen's height drags the list and clicks
// nothing; a smaller wobble is still a tap on the row.
TEST_F(ScrollTest, ADragScrollsAndIsNoTapWhileAWobbleStillTaps) {
    e.GetSystem<engine::Input>().QueuePointerDown({300, 420});  // on row 0
    Frame();
    e.GetSystem<engine::Input>().QueuePointerMove({300, 428});
    Frame();
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);  // within the wobble
    e.GetSystem<engine::Input>().QueuePointerUp({300, 428});
    Frame();
    EXPECT_EQ(clicks[0], 1);

    e.GetSystem<engine::Input>().QueuePointerDown({300, 300});
    Frame();
    for (float y = 310; y <= 400; y += 10) {
        e.GetSystem<engine::Input>().QueuePointerMove({300, y});
        Frame();
    }
    EXPECT_FLOAT_EQ(scroll->offset(), 100.0f);  // the list follows the whole way
    e.GetSystem<engine::Input>().QueuePointerUp({300, 400});
    Frame();
    int total = 0;
    for (int c : clicks) total += c;
    EXPECT_EQ(total, 1);
}

// Walking the focus down the rows brings each into the view; Page Down scrolls a page.
TEST_F(ScrollTest, TheFocusScrollsIntoViewAndPageKeysScrollAPage) {
    for (int i = 0; i < 5; ++i) Key(Key::Down);
    EXPECT_EQ(EventSystem::current()->focusedButton(), rows[5]);
    EXPECT_FLOAT_EQ(scroll->offset(), 200.0f);  // row 5 (500..600 from the top) at the view's bottom
    for (int i = 0; i < 5; ++i) Key(Key::Up);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
    Key(Key::PageDown);
    EXPECT_FLOAT_EQ(scroll->offset(), 360.0f);
    Key(Key::PadLeftShoulder);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
}

// A list of plain rows (no buttons in it): Up and Down scroll it from the panel's only button.
TEST_F(ScrollTest, WithNoButtonThatWayUpAndDownScrollThePanelsList) {
    for (Button* r : rows) r->SetEnabled(false);
    int closes = 0;
    Button* close = MakeButton(e, "Close", &scope->gameObject(), {800, 400, 100, 80}, &closes);
    scope->defaultButton = close;
    Frame();
    Key(Key::Down);
    EXPECT_EQ(EventSystem::current()->focusedButton(), close);
    EXPECT_FLOAT_EQ(scroll->offset(), 50.0f);
    Key(Key::Up);
    Key(Key::Up);
    EXPECT_FLOAT_EQ(scroll->offset(), 0.0f);
}

TEST(ScrollRect, WithoutContentNothingMovesAndBadOffsetsAreIgnored) {
    Engine e;
    ScreenGuard screen{1000, 500};
    GameObject* canvas = MakeCanvas(e, "Canvas");
    auto* s = MakeBox(e, "View", canvas, {0, 0, 100, 100})->AddComponent<ScrollRect>();
    s->ScrollBy(50);
    EXPECT_FLOAT_EQ(s->offset(), 0.0f);
    GameObject* list = MakeRect(e, "Content", &s->gameObject(), {0, 1}, {1, 1}, {0, 0}, {0, 300}, {0.5f, 1});
    s->content = list->GetComponent<RectTransform>();
    s->SetOffset(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->offset(), 0.0f);
    s->SetOffset(-20);
    EXPECT_FLOAT_EQ(s->offset(), 0.0f);
}
