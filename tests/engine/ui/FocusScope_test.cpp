#include "engine/ui/FocusScope.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeBox;
using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::ScreenGuard;

namespace {

// A 1000 × 500 screen at one unit per pixel and a panel of six buttons in two rows:
//   top row    A (100, 300)   B (400, 300)   C (700, 300)
//   bottom row D (100, 100)                  E (700, 100)    F (400, 80), a little lower
class FocusTest : public ::testing::Test {
protected:
    int clicks[6] = {};
    Engine e;
    ScreenGuard screen{1000, 500};
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    FocusScope* scope = nullptr;
    Button* b[6] = {};

    void SetUp() override {
        e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas(e, "Canvas");
        panel = MakeBox(e, "Panel", canvas, {0, 0, 1000, 500});
        scope = panel->AddComponent<FocusScope>();
        const Rect at[6] = {{100, 300, 150, 80}, {400, 300, 150, 80}, {700, 300, 150, 80},
                            {100, 100, 150, 80}, {700, 100, 150, 80}, {400, 80, 150, 80}};
        const char* names[6] = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 6; ++i) b[i] = MakeButton(e, names[i], panel, at[i], &clicks[i]);
    }
    void Key(engine::Key k) {
        e.GetSystem<engine::Input>().QueueKey(k, true);
        e.RunFrame(1.0f / 60);
        e.GetSystem<engine::Input>().QueueKey(k, false);
        e.RunFrame(1.0f / 60);
    }
    EventSystem& es() { return *EventSystem::current(); }
    Button* focused() { return es().focusedButton(); }
};

}  // namespace

TEST_F(FocusTest, ThePanelOpensOnItsDefaultButtonOrElseItsFirst) {
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(es().openScope(), scope);
    EXPECT_EQ(focused(), b[0]);
    EXPECT_FALSE(es().focusVisible());  // nobody used a key yet
    scope->defaultButton = b[4];
    b[0]->gameObject().SetActive(false);  // the focus is lost: the default takes it
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(focused(), b[4]);
}

// The arrows go to the nearest button in their direction, preferring one straight ahead.
TEST_F(FocusTest, ArrowsMoveToTheNearestButtonThatWay) {
    struct Step {
        engine::Key key;
        int to;
    } steps[] = {{Key::Right, 1}, {Key::Right, 2}, {Key::Right, 2},   {Key::Down, 4},     {Key::Left, 5},
                 {Key::Left, 3},  {Key::Up, 0},    {Key::PadDown, 3}, {Key::PadRight, 5}, {Key::Up, 1}};
    e.RunFrame(1.0f / 60);
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(focused(), b[s.to]) << "after key " << static_cast<int>(s.key);
    }
    EXPECT_TRUE(es().focusVisible());
}

TEST_F(FocusTest, TabGoesThroughTheButtonsInDrawOrderAndWraps) {
    e.RunFrame(1.0f / 60);
    std::vector<Button*> seen;
    for (int i = 0; i < 7; ++i) {
        Key(Key::Tab);
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, (std::vector<Button*>{b[1], b[2], b[3], b[4], b[5], b[0], b[1]}));
    e.GetSystem<engine::Input>().QueueKey(Key::Shift, true);
    Key(Key::Tab);
    EXPECT_EQ(focused(), b[0]);
}

TEST_F(FocusTest, SubmitClicksTheFocusedButtonAndCancelThePanelsCancelButton) {
    scope->cancelButton = b[5];
    e.RunFrame(1.0f / 60);
    Key(Key::Right);
    Key(Key::Enter);
    Key(Key::PadA);
    Key(Key::Escape);
    Key(Key::PadB);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(clicks[5], 2);
    EXPECT_EQ(clicks[0] + clicks[2] + clicks[3] + clicks[4], 0);
    // A button that is not interactable keeps the focus, but Submit does nothing on it and the
    // arrows pass it by.
    b[1]->interactable = false;
    Key(Key::Enter);
    EXPECT_EQ(focused(), b[1]);
    EXPECT_EQ(clicks[1], 2);
    Key(Key::Left);
    Key(Key::Right);
    EXPECT_EQ(focused(), b[2]);
}

TEST_F(FocusTest, APanelWithoutArrowKeysLeavesTheArrowsToTheGame) {
    scope->arrowKeys = false;
    e.RunFrame(1.0f / 60);
    Key(Key::Right);
    Key(Key::Down);
    EXPECT_EQ(focused(), b[0]);
    Key(Key::Tab);
    EXPECT_EQ(focused(), b[1]);
}

// The panel drawn on top takes the keys; the one beneath keeps its focus for when it is on top again.
TEST_F(FocusTest, TheTopPanelTakesTheKeysAndTheOneBeneathKeepsItsFocus) {
    e.RunFrame(1.0f / 60);
    Key(Key::Right);
    ASSERT_EQ(focused(), b[1]);
    GameObject* dialog = MakeBox(e, "Dialog", canvas, {300, 150, 400, 200});
    auto* top = dialog->AddComponent<FocusScope>();
    int yes = 0, no = 0;
    Button* yesButton = MakeButton(e, "Yes", dialog, {20, 20, 150, 80}, &yes);
    Button* noButton = MakeButton(e, "No", dialog, {230, 20, 150, 80}, &no);
    top->defaultButton = noButton;
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(es().openScope(), top);
    EXPECT_EQ(focused(), noButton);
    Key(Key::Left);
    EXPECT_EQ(focused(), yesButton);
    Key(Key::Enter);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(clicks[1], 0);
    dialog->SetActive(false);
    e.RunFrame(1.0f / 60);
    EXPECT_EQ(es().openScope(), scope);
    EXPECT_EQ(focused(), b[1]);
}

// The open panel is the one drawn last (canvases by sorting order, then depth first, parents
// before children, siblings in order), whatever order the panels were enabled in.
TEST(FocusDrawOrder, TheOpenPanelIsTheOneDrawnLast) {
    struct Case {
        const char* name;
        std::function<void(Engine&, std::vector<FocusScope*>&)> build;
        int open;  // index into the scopes made, -1: none is open
    };
    auto box = [](Engine& e, const char* name, GameObject* parent) {
        return MakeBox(e, name, parent, {0, 0, 400, 300});
    };
    const Case cases[] = {
        {"AHigherSortingOrderIsOnTopThoughEnabledFirst",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             s.push_back(box(e, "Top", MakeCanvas(e, "Over", 1))->AddComponent<FocusScope>());
             s.push_back(box(e, "Base", MakeCanvas(e, "Under", 0))->AddComponent<FocusScope>());
         },
         0},
        {"ALaterSiblingIsOnTopOfAnEarlierOnesChildren",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             GameObject* first = box(e, "First", canvas);
             s.push_back(box(e, "Second", canvas)->AddComponent<FocusScope>());
             s.push_back(box(e, "Inner", box(e, "Middle", first))->AddComponent<FocusScope>());
         },
         0},
        {"AChildIsOnTopOfItsParent",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* parent = box(e, "Parent", MakeCanvas(e, "Canvas"));
             s.push_back(box(e, "Child", parent)->AddComponent<FocusScope>());
             s.push_back(parent->AddComponent<FocusScope>());
         },
         0},
        {"ANestedCanvasIsDrawnWithItsRootCanvas",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* nested = box(e, "Nested", MakeCanvas(e, "Root", 0));
             nested->AddComponent<Canvas>()->sortingOrder = 5;
             s.push_back(box(e, "InNested", nested)->AddComponent<FocusScope>());
             s.push_back(box(e, "Other", MakeCanvas(e, "Other", 1))->AddComponent<FocusScope>());
         },
         1},
        {"APanelOnTheCanvasObjectItselfIsUnderItsChildren",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             GameObject* child = box(e, "Child", canvas);
             s.push_back(child->AddComponent<FocusScope>());
             s.push_back(canvas->AddComponent<FocusScope>());
         },
         0},
        {"NoPanelInADisabledCanvas",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             s.push_back(box(e, "Panel", canvas)->AddComponent<FocusScope>());
             canvas->GetComponent<Canvas>()->SetEnabled(false);
         },
         -1},
        {"AnObjectCountsOnlyItsFirstPanel",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* panel = box(e, "Panel", MakeCanvas(e, "Canvas"));
             s.push_back(panel->AddComponent<FocusScope>());
             s.push_back(panel->AddComponent<FocusScope>());
             s[0]->SetEnabled(false);
         },
         -1},
        {"TheTopVisiblePanelWhenTheOneAboveIsFaded",
         [&](Engine& e, std::vector<FocusScope*>& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             s.push_back(box(e, "Below", canvas)->AddComponent<FocusScope>());
             GameObject* above = box(e, "Above", canvas);
             above->AddComponent<CanvasGroup>()->alpha = 0;
             s.push_back(box(e, "InAbove", above)->AddComponent<FocusScope>());
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        ScreenGuard screen{1000, 500};
        e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        std::vector<FocusScope*> scopes;
        c.build(e, scopes);
        e.RunFrame(1.0f / 60);
        EXPECT_EQ(EventSystem::current()->openScope(),
                  c.open < 0 ? nullptr : scopes[static_cast<size_t>(c.open)]);
    }
}

// The open panel is looked for once and kept while nothing it depends on changes: every change
// below, made between two frames, must still move the keys to the right panel.
TEST(FocusDrawOrder, TheOpenPanelFollowsEveryChangeBetweenFrames) {
    using Scopes = std::vector<FocusScope*>;
    struct Case {
        const char* name;
        std::function<void(Engine&, Scopes&)> build, change;
        int before, after;  // index into the scopes made, -1: none is open
    };
    auto box = [](Engine& e, const char* name, GameObject* parent) {
        return MakeBox(e, name, parent, {0, 0, 400, 300});
    };
    // A panel "Below", then "Above" (a later sibling, with a group) holding the panel "InAbove".
    auto stacked = [&](Engine& e, Scopes& s, float aboveAlpha) {
        GameObject* canvas = MakeCanvas(e, "Canvas");
        s.push_back(box(e, "Below", canvas)->AddComponent<FocusScope>());
        GameObject* above = box(e, "Above", canvas);
        above->AddComponent<CanvasGroup>()->alpha = aboveAlpha;
        s.push_back(box(e, "InAbove", above)->AddComponent<FocusScope>());
    };
    auto aboveGroup = [](Scopes& s) {
        return s[1]->transform().parent()->gameObject().GetComponent<CanvasGroup>();
    };
    const Case cases[] = {
        {"AFadedPanelOpensWhenItsGroupShowsIt", [&](Engine& e, Scopes& s) { stacked(e, s, 0); },
         [&](Engine&, Scopes& s) { aboveGroup(s)->alpha = 1; }, 0, 1},
        {"APanelClosesWhenItsGroupLocksIt", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine&, Scopes& s) { aboveGroup(s)->interactable = false; }, 1, 0},
        {"AGroupThatIgnoresItsParentsShowsAPanelInAFadedOne",
         [&](Engine& e, Scopes& s) {
             stacked(e, s, 0);
             s[1]->gameObject().AddComponent<CanvasGroup>();
         },
         [&](Engine&, Scopes& s) {
             s[1]->gameObject().GetComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         0, 1},
        {"ASwitchedOffGroupFadesNoLonger", [&](Engine& e, Scopes& s) { stacked(e, s, 0); },
         [&](Engine&, Scopes& s) { aboveGroup(s)->SetEnabled(false); }, 0, 1},
        {"AnAddedGroupFadesThePanel", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine&, Scopes& s) { s[1]->gameObject().AddComponent<CanvasGroup>()->alpha = 0; }, 1, 0},
        {"ADeactivatedPanelIsNoLongerOpen", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine&, Scopes& s) { s[1]->transform().parent()->gameObject().SetActive(false); }, 1, 0},
        {"ASwitchedOffPanelIsNoLongerOpen", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine&, Scopes& s) { s[1]->SetEnabled(false); }, 1, 0},
        {"ADestroyedPanelIsNoLongerOpen", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine&, Scopes& s) { Destroy(&s[1]->gameObject()); }, 1, 0},
        {"APanelAddedOnTopOpens", [&](Engine& e, Scopes& s) { stacked(e, s, 1); },
         [&](Engine& e, Scopes& s) {
             s.push_back(
                 box(e, "Later", &s[0]->transform().parent()->gameObject())->AddComponent<FocusScope>());
         },
         1, 2},
        {"ARaisedSortingOrderPutsItsCanvasOnTop",
         [&](Engine& e, Scopes& s) {
             s.push_back(box(e, "Top", MakeCanvas(e, "Over", 1))->AddComponent<FocusScope>());
             s.push_back(box(e, "Base", MakeCanvas(e, "Under", 0))->AddComponent<FocusScope>());
         },
         [&](Engine&, Scopes& s) {
             s[1]->transform().parent()->gameObject().GetComponent<Canvas>()->sortingOrder = 2;
         },
         0, 1},
        {"APanelMovedUnderALaterOneIsDrawnOverIt",
         [&](Engine& e, Scopes& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             s.push_back(box(e, "First", canvas)->AddComponent<FocusScope>());
             s.push_back(box(e, "Second", canvas)->AddComponent<FocusScope>());
         },
         [&](Engine&, Scopes& s) { s[0]->transform().SetParent(&s[1]->transform(), false); }, 1, 0},
        {"APanelMovedOutOfItsCanvasIsNoLongerOpen",
         [&](Engine& e, Scopes& s) {
             GameObject* canvas = MakeCanvas(e, "Canvas");
             s.push_back(box(e, "First", canvas)->AddComponent<FocusScope>());
             s.push_back(box(e, "Second", canvas)->AddComponent<FocusScope>());
         },
         [&](Engine&, Scopes& s) { s[1]->transform().SetParent(nullptr, false); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        ScreenGuard screen{1000, 500};
        e.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        Scopes scopes;
        c.build(e, scopes);
        e.RunFrame(1.0f / 60);
        e.RunFrame(1.0f / 60);
        ASSERT_EQ(EventSystem::current()->openScope(), scopes[static_cast<size_t>(c.before)]);
        c.change(e, scopes);
        // Two frames: a destroyed panel goes at the end of the first.
        e.RunFrame(1.0f / 60);
        e.RunFrame(1.0f / 60);
        EXPECT_EQ(EventSystem::current()->openScope(),
                  c.after < 0 ? nullptr : scopes[static_cast<size_t>(c.after)]);
    }
}

// A panel whose group forbids interaction (a screen change under way) or that cannot be seen is
// not open: no key reaches it.
TEST_F(FocusTest, AHiddenOrLockedPanelIsNotOpen) {
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    Key(Key::Enter);
    EXPECT_EQ(es().openScope(), nullptr);
    group->interactable = true;
    group->alpha = 0;
    Key(Key::Enter);
    EXPECT_EQ(es().openScope(), nullptr);
    EXPECT_EQ(clicks[0], 0);
}

// The highlight is for players who use keys: it shows from the first menu key, goes with the next
// press of a finger or the mouse, and a key's own tap (off the screen) does not hide it.
TEST_F(FocusTest, TheHighlightShowsForKeysAndGoesWithAPointerPress) {
    e.RunFrame(1.0f / 60);
    Key(Key::Right);
    ASSERT_TRUE(es().focusVisible());
    e.GetSystem<engine::Input>().QueuePointerDown(InputActions::kKeyTapPosition);
    e.RunFrame(1.0f / 60);
    e.GetSystem<engine::Input>().QueuePointerUp(InputActions::kKeyTapPosition);
    e.RunFrame(1.0f / 60);
    EXPECT_TRUE(es().focusVisible());
    // A click with the pointer focuses what it clicked and hides the highlight.
    e.GetSystem<engine::Input>().QueuePointerDown({720, 320});
    e.RunFrame(1.0f / 60);
    e.GetSystem<engine::Input>().QueuePointerUp({720, 320});
    e.RunFrame(1.0f / 60);
    EXPECT_FALSE(es().focusVisible());
    EXPECT_EQ(focused(), b[2]);
    EXPECT_EQ(clicks[2], 1);
}

// The highlight is drawn on top of its own canvas, under the canvases drawn above it.
TEST_F(FocusTest, TheHighlightFollowsItsCanvasInTheDrawList) {
    MakeBox(e, "Label", panel, {0, 0, 50, 50})->AddComponent<Image>();
    GameObject* over = MakeCanvas(e, "Over", 5);
    MakeBox(e, "Badge", over, {0, 0, 50, 50})->AddComponent<Image>();
    e.RunFrame(1.0f / 60);
    Key(Key::Right);
    std::vector<UIDrawItem> items;
    e.GetSystem<UISystem>().BuildDrawList(items);
    size_t focus = items.size();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].kind == UIDrawItem::Kind::Focus) focus = i;
    ASSERT_LT(focus, items.size());
    EXPECT_EQ(items.size(), 9u);  // six buttons, the label, the badge and the highlight
    EXPECT_EQ(items[focus].rect, (Rect{400, 300, 150, 80}));
    EXPECT_GT(items[focus].thickness, 0.0f);
    EXPECT_EQ(items[focus].color, es().focusColor);
    EXPECT_EQ(focus, 7u);  // after everything of the panel's canvas, before the badge
    EXPECT_EQ(items[8].canvas->gameObject().name(), "Over");
}

namespace {
// Records whether the pointer went down, as game code below the interface sees it in Update.
class PressWatcher final : public Behaviour {
public:
    int presses = 0;
    void Update() override { presses += Input::Current().pointerPressed(); }
};
}  // namespace

// A panel of the one-finger game takes every key that taps: it presses the focused button, and the
// key's own tap (just off the screen) does not reach the game as well. A panel of the menu keeps Up
// for moving and leaves the other tap keys to the game.
TEST_F(FocusTest, APanelThatTakesTapKeysPressesItsButtonAndKeepsTheTapFromTheGame) {
    auto* watcher = e.activeScene().CreateGameObject("Game")->AddComponent<PressWatcher>();
    // As the window reports a key: one that taps also presses the pointer just off the screen.
    auto keyTap = [&](engine::Key k) {
        Input& in = e.GetSystem<engine::Input>();
        const bool taps = k != Key::Right;
        in.QueueKey(k, true);
        if (taps) in.QueuePointerDown(InputActions::kKeyTapPosition);
        e.RunFrame(1.0f / 60);
        in.QueueKey(k, false);
        if (taps) in.QueuePointerUp(InputActions::kKeyTapPosition);
        e.RunFrame(1.0f / 60);
    };
    e.RunFrame(1.0f / 60);
    struct Case {
        bool tapKeysSubmit;
        engine::Key key;
        int clicksOnA, gameTaps, focus;
    } cases[] = {
        {false, Key::W, 0, 1, 0},      // a menu panel: W is only a tap of the game
        {false, Key::Up, 0, 1, 0},     // Up moves (nothing above A) and taps the game too
        {false, Key::Enter, 1, 0, 0},  // Enter submits everywhere; its tap is kept from the game
        {true, Key::W, 1, 0, 0},
        {true, Key::Z, 1, 0, 0},
        {true, Key::X, 1, 0, 0},
        {true, Key::Up, 1, 0, 0},
        {true, Key::PadA, 1, 0, 0},
        {true, Key::Right, 0, 0, 1},  // the arrows still move the focus (last: A keeps it until here)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        scope->tapKeysSubmit = c.tapKeysSubmit;
        clicks[0] = 0;
        watcher->presses = 0;
        keyTap(c.key);
        EXPECT_EQ(clicks[0], c.clicksOnA);
        EXPECT_EQ(watcher->presses, c.gameTaps);
        EXPECT_EQ(focused(), b[c.focus]);
    }
}
