#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using ui_test::MakeCanvas;
using ui_test::MakeRect;
using ui_test::ScreenGuard;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected, float tol = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.width, expected.width, tol);
    EXPECT_NEAR(actual.height, expected.height, tol);
}

struct ScreenCase {
    int w, h;
    float match;
    float scale;  // expected scale factor for a 1920×1080 reference
    Rect pauseButton, bottomPanel, marginPanel;
};

// 16:9, 4:3 and 2:1 screens against a 1920×1080 reference, matching width (0), both (0.5) and
// height (1). The half-way blend is the geometric mean of the width and height scales.
const ScreenCase kScreens[] = {
    {1280,
     720,
     0.0f,
     0.66667f,
     {1173.333f, 613.333f, 80, 80},
     {440, 20, 400, 133.333f},
     {33.333f, 66.667f, 1213.333f, 586.667f}},
    {1280,
     720,
     1.0f,
     0.66667f,
     {1173.333f, 613.333f, 80, 80},
     {440, 20, 400, 133.333f},
     {33.333f, 66.667f, 1213.333f, 586.667f}},
    {1024,
     768,
     0.0f,
     0.53333f,
     {938.667f, 682.667f, 64, 64},
     {352, 16, 320, 106.667f},
     {26.667f, 53.333f, 970.667f, 661.333f}},
    {1024,
     768,
     0.5f,
     0.61584f,
     {925.466f, 669.466f, 73.901f, 73.901f},
     {327.248f, 18.475f, 369.504f, 123.168f},
     {30.792f, 61.584f, 962.416f, 644.832f}},
    {1024,
     768,
     1.0f,
     0.71111f,
     {910.222f, 654.222f, 85.333f, 85.333f},
     {298.667f, 21.333f, 426.667f, 142.222f},
     {35.556f, 71.111f, 952.889f, 625.778f}},
    {2160,
     1080,
     0.0f,
     1.125f,
     {1980, 900, 135, 135},
     {742.5f, 33.75f, 675, 225},
     {56.25f, 112.5f, 2047.5f, 855}},
    {2160,
     1080,
     0.5f,
     1.06066f,
     {1990.294f, 910.294f, 127.279f, 127.279f},
     {761.802f, 31.82f, 636.396f, 212.132f},
     {53.033f, 106.066f, 2053.934f, 867.868f}},
    {2160, 1080, 1.0f, 1.0f, {2000, 920, 120, 120}, {780, 30, 600, 200}, {50, 100, 2060, 880}},
};

}  // namespace

TEST(UiLayout, ScalerAndAnchoredRectsPerScreen) {
    for (const ScreenCase& c : kScreens) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Engine e;
        ScreenGuard screen(c.w, c.h);
        GameObject* canvas = MakeCanvas(e, "Canvas");
        ui_test::AddScaler(canvas, c.match);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);

        // Pause button in the upper-right corner, 40 units in from both edges.
        GameObject* pause = MakeRect(e, "Pause", canvas, {1, 1}, {1, 1}, {-40, -40}, {120, 120}, {1, 1});
        // A panel standing on the bottom edge, centred.
        GameObject* bottom =
            MakeRect(e, "Bottom", canvas, {0.5f, 0}, {0.5f, 0}, {0, 30}, {600, 200}, {0.5f, 0});
        // A stretched panel with margins of 50 (sides) and 100 (top and bottom).
        GameObject* margins = MakeRect(e, "Margins", canvas, {0, 0}, {1, 1}, {0, 0}, {-100, -200});

        ExpectRect(pause->GetComponent<RectTransform>()->GetScreenRect(), c.pauseButton);
        ExpectRect(bottom->GetComponent<RectTransform>()->GetScreenRect(), c.bottomPanel);
        ExpectRect(margins->GetComponent<RectTransform>()->GetScreenRect(), c.marginPanel);
    }
}

TEST(UiLayout, ScalerModesAndUnusableSettings) {
    CanvasScaler s;
    s.referenceResolution = {800, 600};
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;  // the smaller scale: all fits
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 1.5f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;  // the larger scale: fills
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 2.0f);
    s.screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    s.matchWidthOrHeight = 7;  // out of range counts as 1
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 1.5f);

    s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2.5f;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 2.5f);
    s.scaleFactor = 0;  // a zero or negative factor would collapse the interface
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 1.0f);

    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {0, 600};
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor(1600, 900), 1.0f);
}

TEST(UiLayout, SafeAreaAnchorsSpanTheSafeArea) {
    // A safe area 100 px in from the left of a 2000 px screen and 1800 px wide gives anchors
    // (0.05, 0)-(0.95, 1); the panel then covers exactly the safe area, whatever the scale.
    for (float match : {0.0f, 1.0f}) {
        Engine e;
        ScreenGuard screen(2000, 1000);
        GameObject* canvas = MakeCanvas(e, "Canvas");
        ui_test::AddScaler(canvas, match);
        GameObject* panel = MakeRect(e, "Panel", canvas, {0.05f, 0}, {0.95f, 1}, {0, 0}, {0, 0});
        ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), {100, 0, 1800, 1000});
        // Children anchored to the panel's corners follow the safe area.
        GameObject* corner = MakeRect(e, "Corner", panel, {0, 1}, {0, 1}, {0, 0}, {50, 50}, {0, 1});
        Rect r = corner->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_NEAR(r.x, 100, 0.01f);
        EXPECT_NEAR(r.y + r.height, 1000, 0.01f);
    }
}

TEST(UiLayout, NestingTransformScaleAndMissingRects) {
    Engine e;
    ScreenGuard screen(1000, 500);
    GameObject* canvas = MakeCanvas(e, "Canvas");  // no scaler: one unit per pixel
    GameObject* panel = MakeRect(e, "Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
    GameObject* child = MakeRect(e, "Child", panel, {1, 0}, {1, 0}, {-10, 10}, {50, 20}, {1, 0});
    ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), {400, 150, 400, 200});
    ExpectRect(child->GetComponent<RectTransform>()->GetScreenRect(), {740, 160, 50, 20});
    // rect() is relative to the pivot, in canvas units.
    ExpectRect(child->GetComponent<RectTransform>()->rect(), {-50, 0, 50, 20});

    // Scaling the panel's Transform scales it about its pivot (its centre, (600, 250)), and its
    // children with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), {500, 200, 200, 100});
    ExpectRect(child->GetComponent<RectTransform>()->GetScreenRect(), {670, 205, 25, 10});
    // A mirrored scale still gives a proper rectangle.
    panel->transform().SetLocalScale({-1, 1, 1});
    ExpectRect(panel->GetComponent<RectTransform>()->GetScreenRect(), {400, 150, 400, 200});
    panel->transform().SetLocalScale({1, 1, 1});

    // An object without a RectTransform fills its parent; its own children lay out inside it.
    GameObject* plain = e.activeScene().CreateGameObject("Plain", &panel->transform());
    GameObject* inner = MakeRect(e, "Inner", plain, {0, 0}, {1, 1}, {0, 0}, {-20, -20});
    EXPECT_EQ(UILayout::Compute(*plain).PixelRect(), (Rect{400, 150, 400, 200}));
    ExpectRect(inner->GetComponent<RectTransform>()->GetScreenRect(), {410, 160, 380, 180});

    // Negative sizes collapse to nothing rather than turning the rectangle inside out.
    GameObject* squashed = MakeRect(e, "Squashed", panel, {0, 0}, {1, 1}, {0, 0}, {-500, -20});
    Rect sq = squashed->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_EQ(sq.width, 0);
    EXPECT_NEAR(sq.x, 600, 0.01f);
}

TEST(UiLayout, FollowsScreenChangesAndKnowsItsCanvas) {
    Engine e;
    ScreenGuard screen(1920, 1080);
    GameObject* outer = MakeCanvas(e, "Canvas");
    ui_test::AddScaler(outer, 1.0f);
    GameObject* nested = MakeRect(e, "Nested", outer, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    nested->AddComponent<Canvas>();  // belongs to the outer canvas
    GameObject* bar = MakeRect(e, "Bar", nested, {0, 1}, {1, 1}, {0, 0}, {0, 100}, {0.5f, 1});
    auto* rt = bar->GetComponent<RectTransform>();
    EXPECT_EQ(rt->rootCanvas(), outer->GetComponent<Canvas>());
    EXPECT_FALSE(nested->GetComponent<Canvas>()->isRootCanvas());
    ExpectRect(rt->GetScreenRect(), {0, 980, 1920, 100});
    EXPECT_TRUE(rt->ContainsScreenPoint({960, 1000}));

    Screen::SetSize(1080, 2160);  // turned to portrait: the next query lays out afresh
    ExpectRect(rt->GetScreenRect(), {0, 1960, 1080, 200});
    EXPECT_FALSE(rt->ContainsScreenPoint({960, 1000}));

    // Outside any canvas the root fills the screen at one unit per pixel.
    GameObject* loose = e.activeScene().CreateGameObject("Loose");
    GameObject* box = MakeRect(e, "Box", loose, {0, 0}, {0, 0}, {10, 10}, {20, 20}, {0, 0});
    EXPECT_EQ(box->GetComponent<RectTransform>()->rootCanvas(), nullptr);
    ExpectRect(box->GetComponent<RectTransform>()->GetScreenRect(), {10, 10, 20, 20});
}

// What the canvas groups make of an object, without its rectangle, is what the whole layout gives:
// fading and locking groups down a panel, one that ignores those above it, a disabled one, and an
// object outside any canvas.
TEST(UiLayout, GroupsAloneAgreeWithTheWholeLayout) {
    Engine e;
    ScreenGuard guard(1920, 1080);
    GameObject* canvas = MakeCanvas(e, "Canvas");
    canvas->AddComponent<CanvasGroup>()->alpha = 0.8f;
    GameObject* panel = MakeRect(e, "Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fade = panel->AddComponent<CanvasGroup>();
    fade->alpha = 0.5f;
    fade->interactable = false;
    GameObject* row = MakeRect(e, "Row", panel, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0});
    GameObject* own = MakeRect(e, "Own", row, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* ignoring = own->AddComponent<CanvasGroup>();
    ignoring->ignoreParentGroups = true;
    ignoring->alpha = 0.9f;
    ignoring->blocksRaycasts = false;
    GameObject* below = MakeRect(e, "Below", own, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* off = below->AddComponent<CanvasGroup>();
    off->alpha = 0;
    off->SetEnabled(false);
    GameObject* second = MakeRect(e, "Second", below, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    second->AddComponent<CanvasGroup>()->alpha = 0.25f;
    GameObject* loose = e.activeScene().CreateGameObject("Loose");
    loose->AddComponent<CanvasGroup>()->interactable = false;
    GameObject* inLoose = MakeRect(e, "InLoose", loose, {0, 0}, {0, 0}, {0, 0}, {5, 5});
    for (GameObject* g : {canvas, panel, row, own, below, second, loose, inLoose}) {
        SCOPED_TRACE(g->name());
        const UILayout::Node whole = UILayout::Compute(*g), groups = UILayout::Groups(*g);
        EXPECT_EQ(groups.alpha, whole.alpha);
        EXPECT_EQ(groups.interactable, whole.interactable);
        EXPECT_EQ(groups.blocksRaycasts, whole.blocksRaycasts);
    }
    EXPECT_FLOAT_EQ(UILayout::Groups(*row).alpha, 0.4f);
    EXPECT_FALSE(UILayout::Groups(*row).interactable);
    EXPECT_TRUE(UILayout::Groups(*own).interactable);
    EXPECT_FLOAT_EQ(UILayout::Groups(*second).alpha, 0.9f * 0.25f);
}

// A walk over the interface lays each object out exactly as Compute does from its canvas down,
// whatever order an object's components come in: a group before its rectangle, a second rectangle
// (the first counts), a mask that is switched off before one that is on (only the first counts).
TEST(UiLayout, AWalkLaysEveryObjectOutAsComputeDoes) {
    Engine e;
    ScreenGuard guard(1000, 500);
    GameObject* canvas = MakeCanvas(e, "Canvas");
    GameObject* panel = e.activeScene().CreateGameObject("Panel", &canvas->transform());
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->anchorMin = {0, 0};
    panelRect->anchorMax = {1, 1};
    panelRect->sizeDelta = {-100, -100};
    panel->AddComponent<CanvasGroup>()->interactable = false;
    auto* ignored = panel->AddComponent<RectTransform>();
    ignored->sizeDelta = {1, 1};
    GameObject* view = MakeRect(e, "View", panel, {0, 0}, {0, 0}, {50, 50}, {300, 200}, {0, 0});
    view->AddComponent<RectMask2D>();
    GameObject* across = MakeRect(e, "Across", view, {0, 0}, {0, 0}, {250, 150}, {100, 100}, {0, 0});
    across->transform().SetLocalScale({2, 0.5f, 1});
    GameObject* unmasked = MakeRect(e, "Unmasked", across, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    unmasked->AddComponent<RectMask2D>()->SetEnabled(false);
    unmasked->AddComponent<RectMask2D>();
    GameObject* deep = MakeRect(e, "Deep", unmasked, {0, 0}, {0, 0}, {-20, -20}, {10, 10}, {0, 0});
    GameObject* bare = e.activeScene().CreateGameObject("Bare", &view->transform());

    std::vector<std::string> walked;
    e.GetSystem<UISystem>().ForEachNode([&](GameObject& obj, const UILayout::Node& n, const Canvas&) {
        SCOPED_TRACE(obj.name());
        walked.push_back(obj.name());
        const UILayout::Node c = UILayout::Compute(obj);
        EXPECT_EQ(n.rect, c.rect);
        EXPECT_EQ(n.scale, c.scale);
        EXPECT_EQ(n.offset, c.offset);
        EXPECT_EQ(n.alpha, c.alpha);
        EXPECT_EQ(n.interactable, c.interactable);
        EXPECT_EQ(n.blocksRaycasts, c.blocksRaycasts);
        EXPECT_EQ(n.clipped, c.clipped);
        EXPECT_EQ(n.clip, c.clip);
    });
    EXPECT_EQ(walked,
              (std::vector<std::string>{"Canvas", "Panel", "View", "Across", "Unmasked", "Deep", "Bare"}));

    const UILayout::Node p = UILayout::Compute(*panel);
    EXPECT_EQ(p.rect, (Rect{50, 50, 900, 400}));  // the first rectangle
    EXPECT_EQ(p.alpha, 0.5f);
    EXPECT_FALSE(p.interactable);
    EXPECT_FALSE(UILayout::Compute(*view).clipped);
    EXPECT_TRUE(UILayout::Compute(*across).clipped);
    EXPECT_EQ(UILayout::Compute(*across).clip, (Rect{100, 100, 300, 200}));
    EXPECT_EQ(UILayout::Compute(*bare).clip, (Rect{100, 100, 300, 200}));
    const UILayout::Node d = UILayout::Compute(*deep);
    EXPECT_EQ(d.clip, (Rect{100, 100, 300, 200}));  // the switched-off mask comes first
    EXPECT_EQ(d.scale, (Vec2{2, 0.5f}));
}
