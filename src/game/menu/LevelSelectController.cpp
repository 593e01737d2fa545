/*
 * Steers and animates the map's marker along an indexed path. Callers choose a destination through
 * WalkToLevel, StepLevel or StepWorld, which translate a level number into a waypoint index and
 * store it in target. Update then compares target with currentPosition, the last waypoint reached,
 * and moves the marker by a jump or by one frame of walking. The level-to-flag table must be
 * filled before levels can be translated, so the steering calls scan the scene themselves if Start
 * has not done it yet.
 */
#include "game/menu/LevelSelectController.h"

#include <cmath>
#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/Worlds.h"

namespace game {

void LevelSelectController::Awake() {
    if (engine::GameObject* p = player.get()) anim = p->GetComponent<engine::Animator>();
}

void LevelSelectController::Start() {
    FindFlags();
}

// The table has one slot per level number plus an unused slot 0, so a level indexes it directly.
// Objects about to be destroyed are skipped, and if two flags carry the same level, the one
// visited last is kept.
void LevelSelectController::FindFlags() {
    flagsFound = true;
    flags.assign(Worlds::kLastLevel + 1, nullptr);
    // Every flag of the scene, shown or not (the map may be hidden when this runs).
    engine::Engine::Current().ForEachObject([&](engine::GameObject& o) {
        if (o.destroyRequested()) return;
        if (SelectLevel* f = o.GetComponent<SelectLevel>();
            f && f->levelNumber >= 1 && f->levelNumber <= Worlds::kLastLevel)
            flags[static_cast<size_t>(f->levelNumber)] = f;
    });
}

engine::GameObject* LevelSelectController::WayPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void LevelSelectController::Update() {
    engine::GameObject* marker = player.get();
    // A target outside the path (a content mistake) would walk the marker off the map.
    if (!marker || !WayPoint(target)) return;
    // The next goal is one index away from the last waypoint reached, so a walk from 2 to 5 passes
    // 3 and 4 instead of cutting across the map.
    if (currentPosition < target) {
        currentTarget = currentPosition + 1;
        direction = 1;
    } else if (currentPosition > target) {
        currentTarget = currentPosition - 1;
        direction = -1;
    }
    engine::ParticleSystem* dust = dust_runParticle.get();
    engine::Animator* a = anim.get();
    if (currentPosition == target) {
        if (dust && dust->isEmitting()) dust->Stop();
        if (a) a->SetBool("Run", false);
    } else {
        if (instantMovement)
            PlayerInstantMovement();
        else
            PlayerSmoothMovement();
        if (dust && !dust->isEmitting()) dust->Play();
        if (a) a->SetBool("Run", true);
    }
    // The size comes from this object's own scale, not the marker's, so the sign cannot build up
    // from frame to frame. The direction is kept after arrival, which leaves the marker facing the
    // way it walked; before the first move it is 0 and the scale is left alone.
    if (direction != 0) {
        const engine::Vec3 own = transform().localScale();
        marker->transform().SetLocalScale({own.x * static_cast<float>(direction), own.y, own.z});
    }
}

void LevelSelectController::PlayerInstantMovement() {
    engine::GameObject* wp = WayPoint(target);
    if (!wp) return;
    const engine::Vec3 p = wp->transform().position();
    player->transform().SetPosition({p.x, p.y + kStandHeight, 0});
    currentPosition = target;
}

// Takes one frame's step towards the next waypoint, landing exactly on it when the step would
// overshoot. The speed factor is worked out at the end for the following frame: with 3 waypoints
// left it is (3 + 1) * 0.5 = 2, with 1 left it is 1. It begins at 0, so the very first frame of
// walking merely sets it.
void LevelSelectController::PlayerSmoothMovement() {
    engine::GameObject* wp = WayPoint(currentTarget);
    if (!wp) return;
    const engine::Vec3 g = wp->transform().position();
    const engine::Vec2 goal{g.x, g.y + kStandHeight};
    engine::Transform& t = player->transform();
    const engine::Vec3 at = t.position();
    const engine::Vec2 to{goal.x - at.x, goal.y - at.y};
    const float dist = std::sqrt(to.x * to.x + to.y * to.y);
    const float step = playerSpeed * distanceFactor * engine::Time::deltaTime();
    if (dist <= step || dist <= 0.0f) {
        t.SetPosition({goal.x, goal.y, at.z});
    } else {
        t.SetPosition({at.x + to.x / dist * step, at.y + to.y / dist * step, at.z});
    }
    const engine::Vec3 now = t.position();
    const float dx = now.x - goal.x, dy = now.y - goal.y;
    if (dx * dx + dy * dy < 1e-10f) currentPosition = currentTarget;
    distanceFactor = static_cast<float>(std::abs(currentPosition - target) + 1) * 0.5f;
}

// ---- steering ------------------------------------------------------------------------------------

int LevelSelectController::TargetLevel() const {
    for (const engine::Ref<SelectLevel>& f : flags)
        if (const SelectLevel* s = f.get(); s && s->wayPointNumber == target) return s->levelNumber;
    return 0;
}

int LevelSelectController::WayPointOf(int level) const {
    if (level < 0 || level >= static_cast<int>(flags.size())) return -1;
    const SelectLevel* s = flags[static_cast<size_t>(level)].get();
    return s ? s->wayPointNumber : -1;
}

// A level without a flag gives index -1, which WayPoint turns into null, so one test covers a
// missing flag and a missing waypoint. On failure the old target stays in force.
bool LevelSelectController::WalkToLevel(int level) {
    if (!flagsFound) FindFlags();
    const int wp = WayPointOf(level);
    if (!WayPoint(wp)) return false;
    target = wp;
    instantMovement = false;
    return true;
}

// Counts from the level the marker is heading for, so quick presses add up: a second step right
// while walking to 5 aims at 6. If the target has no flag, the selected level serves as the start;
// failing that, the search enters from just outside the level range.
bool LevelSelectController::StepLevel(int steps) {
    if (!flagsFound) FindFlags();
    int from = TargetLevel();
    if (from == 0)
        if (const PlayerLvlSelectController* m = PlayerLvlSelectController::Instance()) from = m->selectedLvl;
    if (from == 0) from = steps > 0 ? 0 : Worlds::kLastLevel + 1;
    // The nearest level in that direction that has a flag.
    const int dir = steps > 0 ? 1 : -1;
    // Levels without a flag do not use up a step: from 4 with one step forward, a missing 5 leads
    // to 6.
    int remaining = std::abs(steps);
    for (int level = from + dir; level >= 1 && level <= Worlds::kLastLevel; level += dir) {
        if (WayPointOf(level) < 0) continue;
        if (--remaining == 0) return WalkToLevel(level);
    }
    return false;
}

bool LevelSelectController::StepWorld(int steps) {
    if (!flagsFound) FindFlags();
    int from = TargetLevel();
    if (from == 0)
        if (const PlayerLvlSelectController* m = PlayerLvlSelectController::Instance()) from = m->selectedLvl;
    // The lower bound of 1 gives a starting world even when the level belongs to none; the clamp
    // below keeps the result within the existing worlds.
    const int world = std::max(1, Worlds::Of(from));
    const int to = std::clamp(world + (steps > 0 ? 1 : -1), 1, Worlds::kCount);
    const int level = Worlds::FirstLevel(to);
    if (level == from && from != 0) return false;
    return WalkToLevel(level);
}

void LevelSelectController::Reflect(engine::TypeBuilder<LevelSelectController>& t) {
    t.field("wayPoints", &LevelSelectController::wayPoints)
        .field("target", &LevelSelectController::target)
        .field("player", &LevelSelectController::player)
        .field("playerSpeed", &LevelSelectController::playerSpeed)
        .field("instantMovement", &LevelSelectController::instantMovement)
        .field("dust_runParticle", &LevelSelectController::dust_runParticle);
}

}  // namespace game
