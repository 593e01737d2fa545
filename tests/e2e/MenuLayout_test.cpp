// The real menu scene on the screen shapes the game supports (16:9, 4:3, 21:9 and a 19.5:9 phone):
// every world's landscape fills the whole view, the flags, signs and marker stand clear of the
// interface bars and inside the view, and on a 1280-pixel screen every touch target is at least
// 48 pixels.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/ScrollRectScript.h"
#include "game/services/SavingScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(const engine::Bounds& b) {
        x0 = std::min(x0, b.center.x - b.extents.x);
        x1 = std::max(x1, b.center.x + b.extents.x);
        y0 = std::min(y0, b.center.y - b.extents.y);
        y1 = std::max(y1, b.center.y + b.extents.y);
    }
    bool empty() const { return x1 < x0; }
};

// Every sprite of `obj` and below it, shown or not: what it shows at one time or another.
Box Pictures(engine::GameObject& obj) {
    Box box;
    std::vector<engine::SpriteRenderer*> renderers;
    obj.GetComponentsInChildren(renderers, true);
    for (auto* r : renderers)
        if (r->sprite) box.Add(r->bounds());
    return box;
}

engine::Rect Pixels(engine::GameObject* widget) {
    return widget->GetComponent<engine::RectTransform>()->GetScreenRect();
}

class Menu {
public:
    Menu(int w, int h) {
        levelbot::LevelSession::RegisterTypes();
        engine_ = std::make_unique<engine::Engine>();
        engine_->GetSystem<engine::SceneManager>();
        engine::SceneManager::SetDeterministicLoads(true);
        engine::Screen::SetSize(w, h);
        EXPECT_TRUE(engine::SceneManager::LoadScene(0));
        engine_->RunFrame(kFrame);
        game::SavingScript::Instance()->startMenuFromMap = true;
        for (int i = 0; i < 60 && engine_->activeScene().buildIndex() != 1; ++i) engine_->RunFrame(kFrame);
        for (int i = 0; i < 60; ++i) engine_->RunFrame(kFrame);
    }
    engine::GameObject* Find(const std::string& path) {
        const std::string first = path.substr(0, path.find('/'));
        for (const auto& o : engine_->activeScene().objects()) {
            if (o->transform().parent() || o->name() != first) continue;
            if (first.size() == path.size()) return o.get();
            if (engine::Transform* t = o->transform().Find(path.substr(first.size() + 1)))
                return &t->gameObject();
        }
        return nullptr;
    }
    engine::Engine& e() { return *engine_; }

private:
    std::unique_ptr<engine::Engine> engine_;
};

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {2340, 1080}};

}  // namespace

TEST(MenuLayout, EveryWorldFillsTheViewAndTheMapStandsClearOfTheInterface) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Menu m(s.w, s.h);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::Vec2 half = cam->HalfExtents();
        ASSERT_NEAR(half.x, 133.333f, 0.01f);

        // The bars: the lowest edge of the widgets at the top, the highest of those at the bottom.
        auto worldY = [&](float py) { return cam->ScreenToWorldPoint({0, py, 10}).y; };
        float top = 1e9f, bottom = -1e9f;
        for (const char* w : {"Keys", "Medals", "AchievementsButton", "SettingsButton"})
            top = std::min(top, worldY(Pixels(m.Find(std::string("MenuUI/MapPanel/") + w)).y));
        for (const char* w : {"BackButton", "PreviousWorld", "NextWorld", "PlayButton"}) {
            const engine::Rect r = Pixels(m.Find(std::string("MenuUI/MapPanel/") + w));
            bottom = std::max(bottom, worldY(r.y + r.height));
        }
        ASSERT_LT(bottom, top);

        engine::GameObject* map = m.Find("Map");
        auto* scroller = map->GetComponent<game::ScrollRectScript>();
        for (int w = 1; w <= 10; ++w) {
            SCOPED_TRACE("world " + std::to_string(w));
            map->transform().SetPosition({scroller->snapPositions[static_cast<size_t>(w - 1)].x, 0, 0});
            // The landscape covers the whole view, edge to edge.
            Box land = Pictures(*m.Find("Map/Worlds/World " + std::to_string(w)));
            EXPECT_LE(land.x0, -half.x);
            EXPECT_GE(land.x1, half.x);
            EXPECT_LE(land.y0, -half.y);
            EXPECT_GE(land.y1, half.y);
            // The world's sign and flags: inside the view, between the bars.
            std::vector<engine::GameObject*> things = {m.Find("Map/Signs/Sign " + std::to_string(w))};
            const int first[] = {1, 6, 12, 17, 23, 28, 33, 39, 44, 49, 55};
            for (int level = first[w - 1]; level < first[w]; ++level)
                things.push_back(m.Find("Map/Flags/Level " + std::to_string(level)));
            for (engine::GameObject* t : things) {
                SCOPED_TRACE(t->name());
                const Box b = Pictures(*t);
                ASSERT_FALSE(b.empty());
                EXPECT_GE(b.x0, -half.x);
                EXPECT_LE(b.x1, half.x);
                EXPECT_GT(b.y0, bottom);
                EXPECT_LT(b.y1, top);
            }
        }
    }
}

TEST(MenuLayout, TouchTargetsAreAtLeast48PixelsOnA1280PixelScreen) {
    Menu m(1280, 720);
    std::vector<engine::Button*> buttons;
    m.Find("MenuUI")->GetComponentsInChildren(buttons, true);
    ASSERT_GT(buttons.size(), 15u);
    for (engine::Button* b : buttons) {
        SCOPED_TRACE(b->gameObject().name());
        // Laid out as if shown (panels that are off still have their rectangles).
        const engine::Rect r = Pixels(&b->gameObject());
        EXPECT_GE(r.width, 48.0f);
        EXPECT_GE(r.height, 48.0f);
    }
    engine::Camera* cam = engine::Camera::main();
    const float pixelsPerUnit = 1280.0f / (2 * cam->HalfExtents().x);
    std::vector<engine::BoxCollider2D*> colliders;
    m.Find("Map")->GetComponentsInChildren(colliders, true);
    int targets = 0;
    for (engine::BoxCollider2D* c : colliders) {
        if (c->gameObject().name() == "Marker") continue;  // the marker is not tapped
        SCOPED_TRACE(c->gameObject().name());
        EXPECT_GE(c->size->x * pixelsPerUnit, 48.0f);
        EXPECT_GE(c->size->y * pixelsPerUnit, 48.0f);
        ++targets;
    }
    EXPECT_EQ(targets, 54 + 10);  // the flags and the world signs
}
