#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Text;
}

namespace game {

class PlayerLvlSelectController;

/// The map's best time of the selected level, beside the flag's keys: shown in its pill whenever
/// the marker reaches a level with a stored best run (hidden for a level without one, or whose run
/// was refused).
class MapBestTime final : public engine::Behaviour {
public:
    /// The pill that holds the time; switched off while there is no time to show.
    engine::Ref<engine::GameObject> pill;
    engine::Ref<engine::Text> timeText;

    /// Handler of the marker's `selectLevelEvent`: reads the selected level's best.
    void ShowSelected();
    /// The level whose best is shown, 0 when none is.
    int shownLevel() const { return level; }

    static void Reflect(engine::TypeBuilder<MapBestTime>& t);

private:
    void Awake() override;
    void Start() override;

    engine::Ref<PlayerLvlSelectController> marker;
    int level = 0;
};

}  // namespace game
