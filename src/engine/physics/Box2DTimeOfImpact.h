#pragma once
#include <box2d/b2_time_of_impact.h>

// Internal to the physics wrapper: the game's own answer to Box2D's time-of-impact question for
// the pairs that cannot meet in a step (see Box2DTimeOfImpact.cpp).
namespace engine::box2d_toi {

/// True when the two outlines stay farther apart over the whole sweep than the distance at which
/// Box2D's time of impact would report them touching, so its answer is "separated". False when
/// that cannot be shown cheaply (the library then works it out).
bool SeparatedThroughout(const b2TOIInput& input);

/// Box2D's own time of impact, bypassing the game's shortcut.
void LibraryTimeOfImpact(b2TOIOutput* output, const b2TOIInput* input);

/// Named by the physics world so that the linker keeps the definition that replaces Box2D's.
void Keep();

}  // namespace engine::box2d_toi
