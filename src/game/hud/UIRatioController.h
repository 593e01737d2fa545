#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace game {

/// Fits an interface canvas to the device once, when it is created: scales by height on screens
/// wider than 1.432 (by width on 4:3 and the like) and stretches the chosen panels horizontally
/// over the screen's safe area.
class UIRatioController final : public engine::Behaviour {
private:
    engine::Ref<engine::CanvasScaler> canvasScaler;
    std::vector<engine::Ref<engine::RectTransform>> panelsToTransform;
    float bottomUnits = 0;
    float topUnits = 0;

public:
    /// Aspect ratio above which the canvas scales by the screen's height.
    static constexpr float kHeightMatchAspect = 1.432f;

    static void Reflect(engine::TypeBuilder<UIRatioController>& t);

private:
    void Awake() override;
    void ScaleUI();
};

}  // namespace game
