#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Starts the analytics service when it is created.
class GA_Init final : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<GA_Init>& t);

private:
    void Awake() override;
};

}  // namespace game
