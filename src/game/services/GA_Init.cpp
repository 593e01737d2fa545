/*
 * Initializes the current analytics service when the component wakes; it reflects no members.
 */
#include "game/services/GA_Init.h"

#include "engine/core/Reflection.h"
#include "engine/platform/AnalyticsService.h"

namespace game {

void GA_Init::Awake() {
    engine::AnalyticsService::Current().Initialize();
}

void GA_Init::Reflect(engine::TypeBuilder<GA_Init>&) {}

}  // namespace game
