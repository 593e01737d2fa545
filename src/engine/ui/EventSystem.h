#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class Graphic;
class Input;
class UISystem;

/// Delivers the primary pointer to the interface, once per frame right after input is latched
/// (before any Update): a press picks the button under the pointer, a release over that same
/// button clicks it. Put one on an object of each scene that has buttons; without an enabled
/// EventSystem no button reacts and `IsPointerOverGameObject` is false. If several are enabled,
/// the one enabled first is in charge.
class EventSystem final : public Component {
public:
    static void Reflect(TypeBuilder<EventSystem>& t);
    /// The EventSystem in charge, or null when none is enabled (or no engine runs).
    static EventSystem* current();
    /// True when an EventSystem is in charge and an active raycast target of an interface lies
    /// under the pointer's last position, honouring canvas groups (a group that does not block
    /// raycasts lets the pointer through; an invisible one that blocks still counts).
    static bool IsPointerOverGameObject();

    /// Every raycast target under `pixels`, topmost first, into `results` (cleared first; capacity
    /// reused). Same rules as IsPointerOverGameObject, which is true exactly when this finds one.
    void RaycastAll(Vec2 pixels, std::vector<Graphic*>& results) const;

    /// The button the pointer went down on and that waits for the release; null if none.
    Button* pressedButton() const { return pressed_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    void ProcessPointer(UISystem& ui, const Input& input);
    Ref<Button> pressed_;
};

}  // namespace engine
