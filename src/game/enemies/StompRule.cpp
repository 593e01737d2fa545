/*
 * Decides by angle whether the rabbit landed on top of an enemy, and records the defeat.
 */
#include "game/enemies/StompRule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/services/AchivementsManager.h"
#include "game/services/SavingScript.h"

namespace game {

namespace {
// Positions are floats: a landing placed at exactly the limit may measure a hair above it.
constexpr double kLimitSlack = 1e-4;
}  // namespace

float StompRule::Angle(engine::Vec2 enemy, engine::Vec2 up, engine::Vec2 rabbit) {
    const double dx = static_cast<double>(rabbit.x) - enemy.x, dy = static_cast<double>(rabbit.y) - enemy.y;
    const double lengths = std::sqrt((dx * dx + dy * dy) * (static_cast<double>(up.x) * up.x + up.y * up.y));
    // Coinciding positions yield 0 degrees, which passes as a stomp for the limits in the header.
    if (lengths < 1e-15) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN. For an offset of (3, 4) and
    // up (0, 1) it is 0.8, about 36.9 degrees: too far for the walker limit, within the spike
    // limit.
    const double c = std::clamp((dx * up.x + dy * up.y) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

bool StompRule::IsStomp(const engine::GameObject& enemy, const engine::GameObject& rabbit, float limit) {
    const float angle =
        Angle(enemy.transform().position().xy(), enemy.transform().up(), rabbit.transform().position().xy());
    return static_cast<double>(angle) <= static_cast<double>(limit) + kLimitSlack;
}

void StompRule::CountDefeat() {
    if (SavingScript* store = SavingScript::Instance()) ++store->killedEnemies;
    if (AchivementsManager* a = AchivementsManager::instance.get()) a->CheckEnemiesAchivement();
}

}  // namespace game
