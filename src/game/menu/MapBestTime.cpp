/*
 * Shows the stored best time of the level the map's marker stands at. Start both subscribes to the
 * marker and refreshes once itself, since the marker may have met a flag before this component was
 * listening. After that each event reads the stored run anew.
 */
#include "game/menu/MapBestTime.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/level/BestRun.h"
#include "game/level/RunRecorder.h"
#include "game/menu/PlayerLvlSelectController.h"

namespace game {

void MapBestTime::Awake() {
    marker = engine::FindObjectOfType<PlayerLvlSelectController>();
    if (!marker) marker = PlayerLvlSelectController::Instance();
    if (engine::GameObject* p = pill.get()) p->SetActive(false);
}

void MapBestTime::Start() {
    if (PlayerLvlSelectController* m = marker.get()) {
        m->selectLevelEvent.Subscribe(this, [this] { ShowSelected(); });
        ShowSelected();
    }
}

void MapBestTime::ShowSelected() {
    const PlayerLvlSelectController* m = marker.get();
    BestRun best;
    // The level becomes 0 without a marker, before it has met a flag, or when no best loads, and 0
    // hides the pill and empties the text below.
    level = m && RunRecorder::LoadStoredBest(m->selectedLvl, best) ? m->selectedLvl : 0;
    if (engine::GameObject* p = pill.get()) p->SetActive(level > 0);
    if (engine::Text* t = timeText.get())
        t->text = level > 0 ? "Best " + BestRun::FormatTime(best.frames) : "";
}

void MapBestTime::Reflect(engine::TypeBuilder<MapBestTime>& t) {
    t.field("pill", &MapBestTime::pill)
        .field("timeText", &MapBestTime::timeText)
        .method("ShowSelected", &MapBestTime::ShowSelected);
}

}  // namespace game
