/*
 * Logs the first refusal of each kind of value for a holder and stays silent on repeats.
 */
#include "engine/physics/PhysicsRefusals.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

bool PhysicsRefusals::Refuse(Kind kind, const char* typeName, const Component* owner, std::string_view what) {
    // One bit per kind: after Velocity (1) and Force (4), reported_ is 5, and Pose (8) would still
    // be logged.
    if (reported_ & kind) return false;
    reported_ |= kind;
    std::string who = typeName;
    if (owner) who += " of '" + owner->gameObject().name() + "'";
    Log::Error(who + ": refused " + std::string(what) + "; it never reaches Box2D");
    return false;
}

}  // namespace engine
