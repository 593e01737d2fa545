/*
 * Connects the animation code to the engine's shared tables. Loaders go straight to Resources,
 * while the enum, the animatable properties and the component types are set up in a callback given
 * to the type registry under the module's name.
 */
#include "engine/anim/AnimationModule.h"

#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/CircleCover.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterAnimationModule(TypeRegistry& registry) {
    Resources::RegisterLoader<AnimatorController>(&AnimatorController::Load);
    Resources::RegisterLoader<AnimationClip>(&AnimationClip::Load);
    // The lambda captures nothing and works on the registry it is handed, `r`, not on the outer
    // parameter.
    registry.RegisterModule("anim", [](TypeRegistry& r) {
        RegisterEnum<ParticleSystem::SimulationSpace>("simulationSpace",
                                                      {{"Local", ParticleSystem::SimulationSpace::Local},
                                                       {"World", ParticleSystem::SimulationSpace::World}});
        // The circular transition.
        AnimationBindings::RegisterFloat<CircleCover>("CircleCover.radius",
                                                      [](CircleCover& c, float v) { c.radius = v; });
        // A float curve carries one number per key, so the centre is bound by axis: a clip moving
        // it diagonally needs two tracks.
        AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.x",
                                                      [](CircleCover& c, float v) { c.center.x = v; });
        AnimationBindings::RegisterFloat<CircleCover>("CircleCover.center.y",
                                                      [](CircleCover& c, float v) { c.center.y = v; });
        // Alpha is the one colour channel bound here, so clips can fade the cover but not tint it
        // through these bindings.
        AnimationBindings::RegisterFloat<CircleCover>("CircleCover.color.a",
                                                      [](CircleCover& c, float v) { c.color.a = v; });
        // Alphabetical.
        r.Add<Animator>("Animator");
        r.Add<ParticleSystem>("ParticleSystem");
    });
}

}  // namespace engine
