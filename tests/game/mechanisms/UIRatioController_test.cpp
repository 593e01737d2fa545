/*
 * Checks how an interface canvas adapts to the screen: its scaler matches width or height
 * depending on the aspect ratio, and the listed panels are anchored to the horizontal part of the
 * safe area. Create() does the shared work, setting the screen first, then building a small JSON
 * scene and handing it to the engine. The tests read the scaler, the panels and the captured log
 * straight after it returns, without running a frame.
 */
#include "game/hud/UIRatioController.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/Registration.h"

namespace {

// Registration goes into the global registry, so the static guard keeps it to one run however many
// tests call Create().
void RegisterTypes() {
    static const bool done = [] {
        engine::TypeRegistry& r = engine::TypeRegistry::Global();
        engine::RegisterEngineComponents(r);
        game::RegisterComponents(r);
        return true;
    }();
    (void)done;
}

/// An interface canvas with the scaler, fitting `panels` of its two panels ("A", "B").
const char* Canvas(int panels) {
    // The units are nonzero while the tests expect panels of full height, so an influence on the
    // vertical anchors would show.
    static const char* kBoth = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
        {"type": "UIRatioController", "fields": {"panelsToTransform": ["Canvas/A", "Canvas/B"],
                                                  "bottomUnits": 10, "topUnits": 20}}],
       "children": [{"name": "A", "components": [{"type": "RectTransform"}]},
                    {"name": "B", "components": [{"type": "RectTransform"}]}]}]})";
    static const char* kNone = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
        {"type": "UIRatioController", "fields": {"panelsToTransform": []}}],
       "children": [{"name": "A", "components": [{"type": "RectTransform"}]}]}]})";
    // Any nonzero value selects both panels. With 0 the canvas has only the child A, and
    // Adapted::b stays null.
    return panels ? kBoth : kNone;
}

// Members are destroyed in reverse order, so the engine goes before the log capture declared above
// it. The raw pointers lead into the scene the engine takes over, and must not be used after it is
// gone.
struct Adapted {
    std::unique_ptr<engine::LogCapture> log;
    std::unique_ptr<engine::Engine> engine;
    engine::CanvasScaler* scaler = nullptr;
    engine::RectTransform* a = nullptr;
    engine::RectTransform* b = nullptr;
};

/// Sets up a screen, then creates the canvas (the scaler adapts it right then).
void Create(Adapted& out, int width, int height, const engine::Rect* safe, int panels = 2) {
    RegisterTypes();
    out.log = std::make_unique<engine::LogCapture>();
    out.engine = std::make_unique<engine::Engine>();
    // The screen has to be set before the scene is queued, because the canvas is adapted to it at
    // that moment.
    engine::Screen::SetSize(width, height);
    if (safe) engine::Screen::SetSafeArea(*safe);
    std::string error;
    auto data = engine::SceneLoader::ReadSceneText(Canvas(panels), "canvas.json", error);
    // ASSERT needs a void function, hence the out parameter. It leaves only Create(), and the
    // calling test goes on, so tests may have to check the pointers themselves.
    ASSERT_TRUE(data) << error;
    auto scene = engine::SceneLoader::BuildScene(*data, 2, error);
    ASSERT_TRUE(scene) << error;
    // The scaler is set to the opposite of what the adaptation should choose, to see it change.
    engine::GameObject* canvas = nullptr;
    for (auto& o : scene->objects())
        if (o->name() == "Canvas") canvas = o.get();
    ASSERT_NE(canvas, nullptr);
    out.scaler = canvas->GetComponent<engine::CanvasScaler>();
    // 0.5 lies between the two possible results, 0 and 1, so either of them shows as a change.
    out.scaler->matchWidthOrHeight = 0.5f;
    for (engine::Transform* c : canvas->transform().children())
        (c->gameObject().name() == "A" ? out.a : out.b) =
            c->gameObject().GetComponent<engine::RectTransform>();
    out.engine->QueueActiveScene(std::move(scene));
}

}  // namespace

TEST(UIRatio, ScalesByWidthUpTo1432AndByHeightAbove) {
    struct Case {
        int w, h;
        float match;
        const char* line;
    };
    // 1432 / 1000 is exactly the limit and still counts as width (0); 1500 / 1000 is above it and
    // gives height (1).
    for (const Case& c :
         {Case{1432, 1000, 0.0f, "ASPECT: 1.432000"}, Case{1500, 1000, 1.0f, "ASPECT: 1.500000"},
          Case{1024, 768, 0.0f, "ASPECT: 1.333333"}, Case{2436, 1125, 1.0f, "ASPECT: 2.165333"}}) {
        Adapted ui;
        Create(ui, c.w, c.h, nullptr);
        ASSERT_NE(ui.scaler, nullptr);
        EXPECT_EQ(ui.scaler->matchWidthOrHeight, c.match) << c.line;
        ASSERT_EQ(ui.log->Count(c.line), 1) << c.line;
        for (const auto& l : ui.log->lines()) {
            if (l.text == c.line) {
                EXPECT_EQ(l.level, engine::Log::Level::Warning);
            }
        }
    }
}

TEST(UIRatio, PanelsSpanTheSafeAreaHorizontallyAndTheFullHeight) {
    Adapted ui;
    // Horizontally 100 / 2000 = 0.05 and (100 + 1800) / 2000 = 0.95. The insets of 60 and 80 at
    // the other two edges are ignored, so y stays 0 to 1.
    const engine::Rect safe{100, 60, 1800, 860};  // insets left, right, top and bottom
    Create(ui, 2000, 1000, &safe);
    for (engine::RectTransform* p : {ui.a, ui.b}) {
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->anchorMin.x, 0.05f);
        EXPECT_FLOAT_EQ(p->anchorMin.y, 0.0f);
        EXPECT_FLOAT_EQ(p->anchorMax.x, 0.95f);
        EXPECT_FLOAT_EQ(p->anchorMax.y, 1.0f);
    }
}

TEST(UIRatio, WithoutInsetsPanelsFillTheScreen) {
    Adapted ui;
    Create(ui, 1280, 720, nullptr);
    for (engine::RectTransform* p : {ui.a, ui.b}) {
        EXPECT_EQ(p->anchorMin, (engine::Vec2{0, 0}));
        EXPECT_EQ(p->anchorMax, (engine::Vec2{1, 1}));
    }
}

TEST(UIRatio, AnEmptyPanelListOnlySetsTheMatch) {
    Adapted ui;
    // These side insets would move a listed panel to 0.05 and 0.95. The aspect of 2 is above
    // 1.432, so the match is still set to 1.
    const engine::Rect safe{100, 0, 1800, 1000};
    Create(ui, 2000, 1000, &safe, /*panels=*/0);
    EXPECT_EQ(ui.scaler->matchWidthOrHeight, 1.0f);
    EXPECT_EQ(ui.a->anchorMin, (engine::Vec2{0.5f, 0.5f}));  // untouched defaults
    EXPECT_EQ(ui.a->anchorMax, (engine::Vec2{0.5f, 0.5f}));
}
