/*
 * Throws barrels from a pool that is filled once and then reused. `Start` fills the pool and ties
 * the switch `spawning` to the pause events of the UI; `Update` counts the timer down and asks for
 * a throw. A thrown barrel is active, and it becomes free again when something deactivates it.
 */
#include "game/enemies/BarrelsInstantiate.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/hud/UI.h"
#include "game/player/Spawn.h"

namespace game {

void BarrelsInstantiate::Awake() {
    barrelsList.clear();
    barrelsList.reserve(kPoolSize);
    ui = engine::FindObjectOfType<UI>();
}

void BarrelsInstantiate::Start() {
    AddToLists();
    if (UI* u = ui.get()) {
        u->pauseONEvent.Subscribe(this, [this] { StopSpawning(); });
        u->pauseOFFEvent.Subscribe(this, [this] { StartSpawning(); });
    }
    spawnTimer = 1.0f;
}

void BarrelsInstantiate::AddToLists() {
    engine::GameObject* t = barrelTemplate.get();
    if (!t) return;
    // Appends to the list, so a second call would enlarge the pool. A copy that could not be made
    // is skipped, which leaves the pool smaller.
    for (int i = 0; i < kPoolSize; ++i) {
        engine::GameObject* copy = SpawnCopy(*t, {0, 0, 0});
        if (!copy) continue;
        barrelsList.push_back(copy);
        copy->SetActive(false);
    }
}

void BarrelsInstantiate::Update() {
    // With throwing off the timer stands still, so a resume continues with the time that was left.
    if (!spawning) return;
    if (spawnTimer > 0) {
        spawnTimer -= engine::Time::deltaTime();
    } else {
        // Reached in the frame after the timer has run down to zero or below, not in the same one.
        InstantiateBarrel();
        spawnTimer = spawnTime;
    }
}

void BarrelsInstantiate::InstantiateBarrel() {
    for (const engine::Ref<engine::GameObject>& ref : barrelsList) {
        // A barrel the rabbit broke is destroyed but still listed: never touch it.
        engine::GameObject* barrel = ref.get();
        if (!barrel || barrel->destroyRequested() || barrel->activeInHierarchy()) continue;
        const engine::Vec3 p = transform().position();
        // Moved while still inactive, so a reused barrel does not appear where it was put away.
        barrel->transform().SetPosition({p.x, p.y + 5.0f, 0});
        barrel->SetActive(true);
        if (auto* body = barrel->GetComponent<engine::Rigidbody2D>())
            body->AddForce({forceX, forceY}, engine::ForceMode2D::Impulse);
        // One barrel per call. If none is free the loop just ends, and `Update` still restarts the
        // timer, so the next try comes a full `spawnTime` later.
        return;
    }
}

void BarrelsInstantiate::StopSpawning() {
    if (spawning) spawning = false;
}

void BarrelsInstantiate::StartSpawning() {
    if (!spawning && !silenced) spawning = true;
}

void BarrelsInstantiate::Silence() {
    silenced = true;
    spawning = false;
}

void BarrelsInstantiate::Reflect(engine::TypeBuilder<BarrelsInstantiate>& t) {
    t.field("barrelTemplate", &BarrelsInstantiate::barrelTemplate)
        .field("spawnTime", &BarrelsInstantiate::spawnTime)
        .field("forceX", &BarrelsInstantiate::forceX)
        .field("forceY", &BarrelsInstantiate::forceY)
        .field("spawning", &BarrelsInstantiate::spawning)
        .method("StopSpawning", &BarrelsInstantiate::StopSpawning)
        .method("StartSpawning", &BarrelsInstantiate::StartSpawning)
        .method("Silence", &BarrelsInstantiate::Silence)
        .method("AddToLists", &BarrelsInstantiate::AddToLists)
        .method("InstantiateBarrel", &BarrelsInstantiate::InstantiateBarrel);
}

}  // namespace game
