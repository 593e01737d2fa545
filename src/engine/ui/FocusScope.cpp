/*
 * Enters the scope in the UISystem's list while it is enabled and takes it out again afterwards.
 * The focused button is only read here; EventSystem, a friend, writes it.
 */
#include "engine/ui/FocusScope.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

namespace engine {

Button* FocusScope::focused() const {
    return focused_.get();
}

void FocusScope::OnEnable() {
    Engine::Current().GetSystem<UISystem>().AddFocusScope(*this);
}

void FocusScope::OnDisable() {
    // The engine or its UISystem may already be gone, and then there is no list to leave.
    if (!Engine::Exists()) return;
    if (UISystem* ui = Engine::Current().FindSystem<UISystem>()) ui->RemoveFocusScope(*this);
}

void FocusScope::Reflect(TypeBuilder<FocusScope>& t) {
    t.field("defaultButton", &FocusScope::defaultButton)
        .field("cancelButton", &FocusScope::cancelButton)
        .field("arrowKeys", &FocusScope::arrowKeys)
        .field("tapKeysSubmit", &FocusScope::tapKeysSubmit);
}

}  // namespace engine
