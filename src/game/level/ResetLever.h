#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Sits on the main camera's object. Remembers how a list of levers stood when the level began
/// and puts each changed lever, with its platform, back when the rabbit continues after a death.
class ResetLever final : public engine::Behaviour {
public:
    /// Scene objects each carrying a `LeverController`.
    std::vector<engine::Ref<engine::GameObject>> levers;

private:
    std::vector<bool> defaultState;

public:
    /// Every listed lever whose state differs from its start is switched back (its platform makes
    /// the move back); no sound, and `blocked` stays as it is.
    void ResetState();

    /// The recorded start states, one per listed lever (filled when the scene starts).
    const std::vector<bool>& GetDefaultState() const { return defaultState; }

    static void Reflect(engine::TypeBuilder<ResetLever>& t);

private:
    void Start() override;
};

}  // namespace game
