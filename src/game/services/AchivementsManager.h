#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Signs the player in to the achievements service and reports achievements. Failures only
/// reach the log; play never depends on them.
class AchivementsManager final : public engine::Behaviour {
public:
    /// The manager created last; tests false when none lives.
    /// Callers: `if (auto* a = AchivementsManager::instance.get()) a->ReportAchievement(id);`
    static engine::Ref<AchivementsManager> instance;

    /// Reports the achievement `id` (a `GPGContainer` value) as fully achieved (100 %), every
    /// time it is called.
    void ReportAchievement(const std::string& id);
    /// The same from code, for a `GPGContainer` constant: no string is made, so a report in play
    /// allocates nothing.
    void ReportAchievement(const char* id);
    /// Reports every enemy-count achievement the store's `killedEnemies` has reached, lowest first.
    void CheckEnemiesAchivement();
    /// Reports the achievement for completing `level`, if that level has one (1, 11, 22, 32, 43).
    void ReportLevelCompleted(int level);

    static void Reflect(engine::TypeBuilder<AchivementsManager>& t);

private:
    void Awake() override;
    void Start() override;
    void login();

    // Created once and reused for every later call.
    std::function<void(bool)> onAuthenticated;
    std::function<void(bool)> onReported;
};

}  // namespace game
