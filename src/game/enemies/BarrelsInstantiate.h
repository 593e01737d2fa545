#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace game {

class UI;

/// A barrel spawner: makes a pool of 20 barrels when the level starts and throws the first free one
/// every `spawnTime` seconds (the first one second after the start), while throwing is on.
class BarrelsInstantiate final : public engine::Behaviour {
public:
    static constexpr int kPoolSize = 20;

    engine::Ref<engine::GameObject> barrelTemplate;
    float spawnTime = 0;
    float forceX = 0;
    float forceY = 0;
    bool spawning = true;

private:
    float spawnTimer = 0;
    bool silenced = false;
    std::vector<engine::Ref<engine::GameObject>> barrelsList;
    engine::Ref<UI> ui;

public:
    /// Throwing off (the pause panel opened).
    void StopSpawning();
    /// Throwing on (every start tap and every resume), unless the stack has been silenced.
    void StartSpawning();
    /// Throwing off for good: the stack's boss is defeated, and no later resume starts it again.
    void Silence();
    bool isSilenced() const { return silenced; }
    /// Fills the pool: 20 inactive copies of the template.
    void AddToLists();
    /// Throws the first barrel of the pool that is not out; nothing when all are out.
    void InstantiateBarrel();

    /// The pool in creation order (tests and diagnostics); a barrel broken by the rabbit is gone
    /// from it for good.
    const std::vector<engine::Ref<engine::GameObject>>& pool() const { return barrelsList; }
    float timeToNextThrow() const { return spawnTimer; }

    static void Reflect(engine::TypeBuilder<BarrelsInstantiate>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
