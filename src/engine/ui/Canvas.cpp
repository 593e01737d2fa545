/*
 * Answers questions about a canvas from the current screen size and its place in the hierarchy,
 * computing them anew on each call. Enabling and disabling add it to and remove it from the
 * UISystem.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = UILayout::Find<CanvasScaler>(gameObject());
    // A disabled scaler counts as none, giving one pixel per unit.
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()),
                                      static_cast<float>(Screen::height()));
}

Rect Canvas::pixelRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    return UILayout::RootCanvas(gameObject()) == this;
}

void Canvas::OnEnable() {
    Engine::Current().GetSystem<UISystem>().AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Find may yield null, so a canvas can be disabled when there is no UISystem.
    if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(*this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
