/*
 * Sets the canvas scaler's match value and the horizontal anchors of the listed panels from the
 * screen's size, in a single pass that Awake runs.
 */
#include "game/hud/UIRatioController.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIRatioController::Awake() {
    canvasScaler = GetComponent<engine::CanvasScaler>();
    // Runs after the lookup above because it reads canvasScaler; without a scaler the panels are
    // still fitted.
    ScaleUI();
}

void UIRatioController::ScaleUI() {
    // The main camera draws to the whole screen; without one the screen's own ratio is the same.
    const engine::Camera* cam = engine::Camera::main();
    const float aspect =
        cam ? cam->aspect()
            : static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    engine::Log::Warning("ASPECT: " + std::to_string(aspect));

    // A match of 1 follows the height alone and 0 the width alone: 1920x1080 (1.78) gives 1,
    // 1024x768 (1.33) gives 0.
    if (engine::CanvasScaler* scaler = canvasScaler.get())
        scaler->matchWidthOrHeight = aspect > kHeightMatchAspect ? 1.0f : 0.0f;

    const engine::Rect safe = engine::Screen::safeArea();
    const float screenWidth = static_cast<float>(engine::Screen::width());
    for (const auto& ref : panelsToTransform) {
        engine::RectTransform* panel = ref.get();
        if (!panel) continue;
        // Horizontally the safe area, vertically always the full height.
        panel->anchorMin = {safe.x / screenWidth, 0.0f};
        // Anchors are fractions of the screen: a safe area starting at 100 and 1800 wide on a
        // 2000-wide screen gives 0.05 and 0.95.
        panel->anchorMax = {(safe.x + safe.width) / screenWidth, 1.0f};
    }
}

void UIRatioController::Reflect(engine::TypeBuilder<UIRatioController>& t) {
    t.field("panelsToTransform", &UIRatioController::panelsToTransform)
        .field("bottomUnits", &UIRatioController::bottomUnits)
        .field("topUnits", &UIRatioController::topUnits);
}

}  // namespace game
