#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// A sparkle that removes its object 0.6 s after it is enabled.
class FlagSparkleController final : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<FlagSparkleController>& t);

private:
    void OnEnable() override;
};

}  // namespace game
