/*
 * Registers a canvas group's four settings with the reflection system, each under the same name as
 * the member it points to.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
