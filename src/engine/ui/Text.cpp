/*
 * Exposes the designer fields of a text to reflection. `color` and `raycastTarget` are not
 * declared in `Text` itself but come from its base.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.field("color", &Text::color)
        .field("raycastTarget", &Text::raycastTarget)
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

}  // namespace engine
