#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"

namespace engine {

EventSystem* EventSystem::current() {
    if (!Engine::Exists()) return nullptr;
    UISystem* ui = Engine::Current().FindSystem<UISystem>();
    return ui ? ui->eventSystem() : nullptr;
}

bool EventSystem::IsPointerOverGameObject() {
    if (!current()) return false;
    Engine& e = Engine::Current();
    return e.GetSystem<UISystem>().Raycast(Input::Current().pointerPosition()) != nullptr;
}

void EventSystem::RaycastAll(Vec2 pixels, std::vector<Graphic*>& results) const {
    Engine::Current().GetSystem<UISystem>().RaycastAll(pixels, results);
}

void EventSystem::OnEnable() {
    Engine::Current().GetSystem<UISystem>().AddEventSystem(*this);
}

void EventSystem::OnDisable() {
    pressed_.reset();
    if (!Engine::Exists()) return;
    if (UISystem* ui = Engine::Current().FindSystem<UISystem>()) ui->RemoveEventSystem(*this);
}

void EventSystem::ProcessPointer(UISystem& ui, const Input& input) {
    Vec2 p = input.pointerPosition();
    if (input.pointerPressed()) pressed_ = ui.ButtonAt(p);
    if (input.pointerReleased()) {
        Button* b = pressed_.get();
        pressed_.reset();
        if (b && ui.ButtonAt(p) == b) b->Click();
    }
}

void EventSystem::Reflect(TypeBuilder<EventSystem>&) {}

}  // namespace engine
