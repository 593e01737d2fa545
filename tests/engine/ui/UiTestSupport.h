#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui_test {

/// Sets the screen for one test and puts the headless defaults back afterwards.
class ScreenGuard {
public:
    // The screen is engine state: create the guard after the Engine.
    ScreenGuard(int w, int h) { engine::Screen::SetSize(w, h); }
    ~ScreenGuard() {
        if (!engine::Engine::Exists()) return;
        engine::Screen::SetSize(1280, 720);
        engine::Screen::SetDpi(96);
        engine::Screen::SetSafeArea({});
    }
};

inline engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder = 0) {
    engine::GameObject* go = e.activeScene().CreateGameObject(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return go;
}

inline engine::CanvasScaler* AddScaler(engine::GameObject* canvas, float match,
                                       engine::Vec2 ref = {1920, 1080}) {
    auto* s = canvas->AddComponent<engine::CanvasScaler>();
    s->referenceResolution = ref;
    s->matchWidthOrHeight = match;
    return s;
}

/// A child with a RectTransform: anchors, pivot, anchored position and size delta.
inline engine::GameObject* MakeRect(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                    engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pos,
                                    engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f}) {
    engine::GameObject* go = e.activeScene().CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return go;
}

/// A widget whose lower-left corner sits at `corner` (canvas units from the parent's lower left).
inline engine::GameObject* MakeBox(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                   engine::Rect r) {
    return MakeRect(e, name, parent, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height}, {0, 0});
}

/// A box with an Image and a Button that counts its clicks into `*clicks`.
inline engine::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                                  engine::Rect r, int* clicks) {
    engine::GameObject* go = MakeBox(e, name, parent, r);
    go->AddComponent<engine::Image>();
    auto* b = go->AddComponent<engine::Button>();
    if (clicks) b->clicked.Subscribe(nullptr, [clicks] { ++*clicks; });
    return b;
}

}  // namespace ui_test
