/*
 * Compares the built map scene with the world table and collects each mismatch as a line of text.
 * Run first needs the one walker, whose waypoint list is what the flags are measured against, then
 * goes through flags, path order, stage counters, scroller and menu. Flags and counters are
 * gathered in maps keyed by level and world, which serve to spot duplicates first and gaps
 * afterwards. RunMenuScene loads the scene from the build list, hands it to Run and puts the path
 * before each line.
 */
#include "game/menu/MapCheck.h"

#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/StageCounter.h"
#include "game/menu/Worlds.h"

namespace game {

namespace {
template <class T>
std::vector<T*> All(const engine::Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : scene.objects()) o->GetComponents<T>(out);
    return out;
}
}  // namespace

std::vector<std::string> MapCheck::Run(const engine::Scene& scene) {
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(text); };

    const auto walkers = All<LevelSelectController>(scene);
    // With no walker there is no path to check flags against, and with several it would be unclear
    // which one counts, so this problem is reported alone.
    if (walkers.size() != 1) {
        problem("the map needs exactly one LevelSelectController, found " + std::to_string(walkers.size()));
        return problems;
    }
    const LevelSelectController& walker = *walkers.front();
    const int count = static_cast<int>(walker.wayPoints.size());

    std::map<int, const SelectLevel*> byLevel;
    for (const SelectLevel* f : All<SelectLevel>(scene)) {
        const std::string who = "flag '" + f->gameObject().name() + "'";
        const int level = f->levelNumber, wp = f->wayPointNumber;
        if (level < 1 || level > Worlds::kLastLevel) {
            problem(who + ": levelNumber " + std::to_string(level) + " is not a level (1 to 54)");
            // A flag with a number out of range never enters byLevel. If the flag meant for level
            // 54 says 55, the result holds two lines: this one and the missing flag for level 54
            // further down.
            continue;
        }
        // emplace keeps the first flag and leaves the map unchanged for a second one, so
        // byLevel[level] in the message names the earlier flag. The duplicate skips its other
        // checks.
        if (!byLevel.emplace(level, f).second) {
            problem(who + ": a second flag for level " + std::to_string(level) + " (the first is '" +
                    byLevel[level]->gameObject().name() + "')");
            continue;
        }
        // The range is tested first because the next branch indexes wayPoints with this number.
        if (wp < 0 || wp >= count) {
            problem(who + ": wayPointNumber " + std::to_string(wp) + " is not a waypoint (0 to " +
                    std::to_string(count - 1) + ")");
        } else if (walker.wayPoints[static_cast<size_t>(wp)].get() != &f->gameObject()) {
            problem(who + ": waypoint " + std::to_string(wp) +
                    " is not the flag itself, so the marker would not stand at it");
        }
        // SelectLevel::RunPlayerToLastCompletedStage sends the marker two waypoints past the flag
        // of level 1. With that flag at waypoint 0 the path therefore needs at least 3 waypoints.
        if (level <= 1 && wp + 2 >= count)
            problem(who + ": the marker goes to waypoint " + std::to_string(wp + 2) + " after level " +
                    std::to_string(level) + ", which the path does not have");
        if (!f->gameObject().CompareTag("lvlWaypoint") || !f->gameObject().GetComponent<engine::Collider2D>())
            problem(who + ": needs the tag \"lvlWaypoint\" and a collider for the marker to meet");
    }
    for (int level = 1; level <= Worlds::kLastLevel; ++level)
        if (!byLevel.count(level)) problem("no flag for level " + std::to_string(level));
    // Along the path the levels rise, so walking right is going forward.
    const SelectLevel* before = nullptr;
    // The map iterates by rising level, so each flag is compared with the nearest lower level
    // present, and an equal waypoint counts as a problem too. Levels 4, 5 and 6 at waypoints 5, 9
    // and 7 give one line, for level 6.
    for (const auto& [level, f] : byLevel) {
        if (before && f->wayPointNumber <= before->wayPointNumber)
            problem("flag '" + f->gameObject().name() + "': level " + std::to_string(level) +
                    " comes before level " + std::to_string(before->levelNumber) + " on the path");
        before = f;
    }
    for (const auto& o : scene.objects())
        if (o->CompareTag("lvlWaypoint") && !o->GetComponent<SelectLevel>())
            problem("'" + o->name() + "' is tagged \"lvlWaypoint\" but is no level's flag");

    std::map<int, const StageCounter*> counters;
    for (const StageCounter* c : All<StageCounter>(scene)) {
        const std::string who = "stage counter '" + c->gameObject().name() + "'";
        // The counter's worldNumber counts from 0, while the Worlds functions and the keys of this
        // map count from 1.
        const int world = c->worldNumber + 1;
        if (world < 1 || world > Worlds::kCount) {
            problem(who + ": worldNumber " + std::to_string(c->worldNumber) + " is not a world (0 to 9)");
            continue;
        }
        if (!counters.emplace(world, c).second)
            problem(who + ": a second counter for world " + std::to_string(world));
        if (c->visibilityMin != Worlds::FirstLevel(world) || c->visibilityMax != Worlds::LastLevel(world))
            problem(who + ": shows levels " + std::to_string(c->visibilityMin) + " to " +
                    std::to_string(c->visibilityMax) + ", world " + std::to_string(world) + " holds " +
                    std::to_string(Worlds::FirstLevel(world)) + " to " +
                    std::to_string(Worlds::LastLevel(world)));
        // The list must be one longer than the number of levels shown: for levels 1 to 6 that is 6
        // - 1 + 2 = 7 pictures. The cast keeps the comparison signed.
        if (static_cast<int>(c->numberSprites.size()) < c->visibilityMax - c->visibilityMin + 2)
            problem(who + ": needs a number picture for each level of its world");
    }
    for (int w = 1; w <= Worlds::kCount; ++w)
        if (!counters.count(w)) problem("no stage counter for world " + std::to_string(w));

    for (const ScrollRectScript* s : All<ScrollRectScript>(scene))
        if (s->snapPositions.size() < static_cast<size_t>(Worlds::kCount))
            problem("the map's scroller has " + std::to_string(s->snapPositions.size()) +
                    " rest positions, one per world needed");
    for (const MainMenu* m : All<MainMenu>(scene))
        if (m->medals.size() < static_cast<size_t>(Worlds::kCount))
            problem("the menu has " + std::to_string(m->medals.size()) + " medals, one per world needed");
    return problems;
}

std::vector<std::string> MapCheck::RunMenuScene() {
    const std::string path = engine::SceneManager::ScenePath(1);
    if (path.empty()) return {"the build list has no menu scene at index 1"};
    std::string error;
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadScene(path, 1, error);
    if (!scene) return {};  // the scene check reports why it does not load
    // The problems are plain strings that own their text, so they outlive the scene, which is
    // destroyed when this function returns.
    std::vector<std::string> problems = Run(*scene);
    for (std::string& p : problems) p = path + ": " + p;
    return problems;
}

}  // namespace game
