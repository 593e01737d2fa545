#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeBox;
using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::ScreenGuard;

namespace {

/// Records the operations a button's call list runs on it.
class ClickProbe final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void Hit(int n) {
        if (log) log->push_back("Hit " + std::to_string(n));
    }
};

void RegisterProbe() {
    TypeRegistry::Global().RegisterModule("click probe", [](TypeRegistry& r) {
        r.Register<ClickProbe>("UiClickProbe").method("Hit", &ClickProbe::Hit);
    });
}

// A 1000×500 screen, one canvas at one unit per pixel, an event system and two buttons side by side.
class EventSystemTest : public ::testing::Test {
protected:
    int clicksA = 0, clicksB = 0;  // written by the buttons; outlive the engine
    std::vector<std::string> log;
    Engine e;
    ScreenGuard screen{1000, 500};  // the screen belongs to the engine
    GameObject* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    static constexpr Vec2 kOnA{150, 150}, kOnB{650, 150}, kOutside{500, 450};

    void SetUp() override {
        e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas(e, "Canvas");
        a = MakeButton(e, "A", canvas, {100, 100, 200, 100}, &clicksA);
        b = MakeButton(e, "B", canvas, {600, 100, 200, 100}, &clicksB);
    }
    void Press(Vec2 p) {
        e.GetSystem<engine::Input>().QueuePointerDown(p);
        e.RunFrame(1.0f / 60);
    }
    void Move(Vec2 p) {
        e.GetSystem<engine::Input>().QueuePointerMove(p);
        e.RunFrame(1.0f / 60);
    }
    void Release(Vec2 p) {
        e.GetSystem<engine::Input>().QueuePointerUp(p);
        e.RunFrame(1.0f / 60);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
};

}  // namespace

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // press at the first point, move through the middle, release at the last
        int a, b;
    } cases[] = {
        {"press and release on A", {kOnA, kOnA}, 1, 0},
        {"press on A, release on B", {kOnA, kOnB}, 0, 0},
        {"press on B, release on A", {kOnB, kOnA}, 0, 0},
        {"drag off A and back", {kOnA, kOutside, kOnB, kOnA}, 1, 0},
        {"drag off A, release outside", {kOnA, kOutside}, 0, 0},
        {"press outside, release on A", {kOutside, kOnA}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicksA = clicksB = 0;
        Press(c.path.front());
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
        EXPECT_EQ(clicksA + clicksB, 0) << "no click before the release";
        Release(c.path.back());
        EXPECT_EQ(clicksA, c.a);
        EXPECT_EQ(clicksB, c.b);
        e.RunFrame(1.0f / 60);  // nothing more happens afterwards
        EXPECT_EQ(clicksA, c.a);
    }
}

TEST_F(EventSystemTest, ClickRunsTheCallListThenTheCodeListeners) {
    RegisterProbe();
    GameObject* target = e.activeScene().CreateGameObject("Target");
    auto* probe = static_cast<ClickProbe*>(
        TypeRegistry::Global().AddComponent(*target, *TypeRegistry::Global().Find("UiClickProbe")));
    probe->log = &log;
    a->onClick.calls.push_back({target, "UiClickProbe.Hit", CallArgument::Int(1)});
    a->onClick.calls.push_back({target, "UiClickProbe.Hit", CallArgument::Int(2)});
    a->clicked.Subscribe(nullptr, [this] { log.push_back("listener"); });
    Tap(kOnA);
    EXPECT_EQ(log, (std::vector<std::string>{"Hit 1", "Hit 2", "listener"}));
    Tap(kOnA);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(EventSystemTest, NonInteractableButtonsAndGroupsDoNothing) {
    a->interactable = false;
    Tap(kOnA);
    EXPECT_EQ(clicksA, 0);
    a->interactable = true;

    // A group that forbids interaction silences the buttons below it, but still catches the pointer.
    GameObject* panel = MakeBox(e, "Panel", canvas, {0, 0, 1000, 500});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    Button* inside = MakeButton(e, "Inside", panel, {100, 300, 100, 100}, &clicksB);
    Tap({150, 350});
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(inside->IsInteractable());
    EXPECT_EQ(e.GetSystem<UISystem>().ButtonAt({150, 350}), inside);  // it takes the press

    // A nested group that ignores its parents starts afresh.
    GameObject* sub = MakeBox(e, "Sub", panel, {0, 0, 1000, 500});
    sub->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    inside->transform().SetParent(&sub->transform());
    EXPECT_TRUE(inside->IsInteractable());
    Tap({150, 350});
    EXPECT_EQ(clicksB, 1);

    // A non-interactable button on top takes the press; the button beneath gets nothing.
    Button* cover = MakeButton(e, "Cover", canvas, {100, 100, 200, 100}, nullptr);
    cover->interactable = false;
    Tap(kOnA);
    EXPECT_EQ(clicksA, 0);
    // Made non-interactable between press and release: no click either.
    cover->gameObject().SetActive(false);
    Press(kOnA);
    a->interactable = false;
    Release(kOnA);
    EXPECT_EQ(clicksA, 0);
}

TEST_F(EventSystemTest, GroupsThatDoNotBlockLetThePointerThrough) {
    // A full-screen panel over the buttons (a pause overlay) blocks them, even fully transparent ...
    GameObject* overlay = MakeBox(e, "Overlay", canvas, {0, 0, 1000, 500});
    overlay->AddComponent<Image>();
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->alpha = 0;
    Tap(kOnA);
    EXPECT_EQ(clicksA, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    // ... until its group stops blocking raycasts.
    group->blocksRaycasts = false;
    Tap(kOnA);
    EXPECT_EQ(clicksA, 1);

    // A non-blocking group on the button's own branch makes the button unreachable.
    b->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(kOnB);
    EXPECT_EQ(clicksB, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, TopmostTargetWins) {
    int clicksTop = 0, clicksChild = 0, clicksHigh = 0;
    // A later sibling overlapping A is drawn over it and takes the tap.
    MakeButton(e, "Top", canvas, {150, 100, 200, 100}, &clicksTop);
    Tap({200, 150});
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksTop, 1);
    Tap({120, 150});  // the part of A that nothing covers
    EXPECT_EQ(clicksA, 1);
    std::vector<Graphic*> hits;
    EventSystem::current()->RaycastAll({200, 150}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0]->name(), "Top");
    EXPECT_EQ(hits[1]->name(), "A");

    // A child is drawn over its parent.
    MakeButton(e, "Child", &b->gameObject(), {0, 0, 50, 50}, &clicksChild);  // lower-left of B
    Tap({610, 110});
    EXPECT_EQ(clicksChild, 1);
    EXPECT_EQ(clicksB, 0);

    // A canvas with a higher sorting order wins over every object of a lower one, whatever was
    // created first.
    GameObject* high = MakeCanvas(e, "High", 5);
    MakeButton(e, "HighButton", high, {600, 100, 200, 100}, &clicksHigh);
    GameObject* low = MakeCanvas(e, "Low", -5);
    int clicksLow = 0;
    MakeButton(e, "LowButton", low, {100, 100, 200, 100}, &clicksLow);
    Tap({700, 150});
    EXPECT_EQ(clicksHigh, 1);
    EXPECT_EQ(clicksB, 0);
    Tap({120, 150});
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksLow, 0);
    high->GetComponent<Canvas>()->sortingOrder = -10;  // read at each hit test
    Tap({700, 150});
    EXPECT_EQ(clicksB, 1);

    // A tap on a child image without a button of its own goes to the button above it.
    GameObject* icon = MakeBox(e, "Icon", &a->gameObject(), {10, 10, 20, 20});
    icon->AddComponent<Image>();
    EXPECT_EQ(e.GetSystem<UISystem>().ButtonAt({115, 115}), a);
}

TEST_F(EventSystemTest, PointerOverInterface) {
    struct Case {
        const char* name;
        Vec2 at;
        bool over;
    } cases[] = {
        {"over a button's image", kOnA, true},
        {"over empty canvas", kOutside, false},
        {"over a text (not a raycast target)", {50, 450}, false},
        {"over an inactive object", {950, 450}, false},
        {"over a disabled image", {950, 50}, false},
        {"over a zero-alpha image", {50, 50}, true},
    };
    GameObject* label = MakeBox(e, "Label", canvas, {0, 400, 100, 100});
    label->AddComponent<Text>()->text = "x0";
    GameObject* hidden = MakeBox(e, "Hidden", canvas, {900, 400, 100, 100});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    GameObject* off = MakeBox(e, "Off", canvas, {900, 0, 100, 100});
    off->AddComponent<Image>()->SetEnabled(false);
    GameObject* clear = MakeBox(e, "Clear", canvas, {0, 0, 100, 100});
    clear->AddComponent<Image>()->color.a = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.at);
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.over);
    }

    // Without an event system in charge, nothing is over the interface and nothing clicks.
    Move(kOnA);
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    es->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Tap(kOnA);
    EXPECT_EQ(clicksA, 0);
    es->SetEnabled(true);
    Tap(kOnA);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ButtonGoneBeforeTheRelease) {
    Press(kOnA);
    a->gameObject().SetActive(false);
    Release(kOnA);
    a->gameObject().SetActive(true);
    EXPECT_EQ(clicksA, 0);

    Press(kOnB);
    Destroy(&b->gameObject());
    e.RunFrame(1.0f / 60);  // the destroy takes effect at the end of this frame
    Release(kOnB);
    EXPECT_EQ(clicksB, 0);
    EXPECT_EQ(EventSystem::current()->pressedButton(), nullptr);

    // The event system itself going away mid-press leaves nothing behind.
    Press(kOnA);
    Destroy(&EventSystem::current()->gameObject());
    e.RunFrame(1.0f / 60);
    Release(kOnA);
    EXPECT_EQ(clicksA, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST(EventSystemStatic, NoEngineOrNoEventSystemMeansNotOverInterface) {
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    Engine e;
    ScreenGuard screen(800, 600);
    GameObject* canvas = MakeCanvas(e, "Canvas");
    MakeBox(e, "Full", canvas, {0, 0, 800, 600})->AddComponent<Image>();
    e.GetSystem<engine::Input>().QueuePointerDown({400, 300});
    e.RunFrame(1.0f / 60);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_NE(e.GetSystem<UISystem>().Raycast({400, 300}), nullptr);  // the hit test itself works
}
