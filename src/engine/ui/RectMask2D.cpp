/*
 * Gives the mask an empty field list, since it has no settings.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/Reflection.h"

namespace engine {

void RectMask2D::Reflect(TypeBuilder<RectMask2D>&) {}

}  // namespace engine
