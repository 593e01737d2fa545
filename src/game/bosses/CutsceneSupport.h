#pragma once

namespace engine {
class Camera;
}

namespace game {

class PlayerController;

/// What the boss scenes share.
class CutsceneSupport final {
public:
    /// Halts the rabbit for a scene: `StopMovement` alone only stops driving it, and a rabbit left
    /// with its running speed slides on at 90 units/s into a wall or off a ledge. The scene takes its
    /// horizontal speed away too; a fall goes on. Nothing happens without a rabbit.
    static void HaltRabbit(PlayerController* player);
    /// The level's main camera (the object tagged "MainCamera"), also while the scene is still
    /// waking, before any camera is enabled; null when there is none.
    static engine::Camera* MainCamera();
};

}  // namespace game
