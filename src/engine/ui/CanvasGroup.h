#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Fades and gates a whole branch of the interface: everything on its object and below.
/// Nested groups multiply their alpha and combine their switches (all must allow), unless a group
/// sets `ignoreParentGroups`, which makes it start afresh. Only enabled groups count.
class CanvasGroup final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);
    /// Multiplies the alpha of every widget in the branch (0..1).
    float alpha = 1.0f;
    /// False: no button in the branch reacts, although the branch still catches the pointer.
    bool interactable = true;
    /// False: the branch lets the pointer through to what lies beneath it.
    bool blocksRaycasts = true;
    /// True: groups above this one have no effect on this branch.
    bool ignoreParentGroups = false;
};

}  // namespace engine
