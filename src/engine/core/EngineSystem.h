#pragma once

namespace engine {

class Scene;

/// The order in which the engine's systems take their turn in each pass of a frame (lowest
/// first), whatever order they were created in. One table for the whole engine, so a module never
/// depends on which system happened to be used first: input is latched before anybody reads it,
/// the interface sees the pointer before the world's colliders do, animation runs before
/// particles, and the key-value store commits the frame's writes after everybody else.
enum class SystemOrder : int {
    Input = 100,         // feeds and latches this frame's input (EarlyUpdate)
    InputActions = 110,  // key actions such as pause (EarlyUpdate)
    Scenes = 200,        // background scene loads (EndOfFrame)
    Audio = 300,         // sound sources to the backend (EndOfFrame)
    Screen = 400,        // the screen's size
    Interface = 500,     // canvases and the event system (EarlyUpdate)
    Animation = 600,     // animators (PreLateUpdate)
    Physics = 700,       // steps, contacts, pointer on colliders (FixedStep, EarlyUpdate)
    Particles = 800,     // particle emitters (PreLateUpdate)
    Services = 900,      // application, achievements, analytics
    Capture = 1000,      // screenshots (EndOfFrame)
    Store = 1100,        // commits the frame's writes (EndOfFrame)
    Other = 10000,       // systems of tests and tools, after the engine's own
};

/// A subsystem of the engine that takes part in the frame (physics, animation, UI, audio, ...).
/// Created on first use through `Engine::GetSystem<T>()` and owned by the engine; the engine runs
/// its hooks in `order()`, ties in creation order.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Where this system takes its turn (see `SystemOrder`); read once, when it is created.
    virtual SystemOrder order() const { return SystemOrder::Other; }
    /// Each fixed step, after every FixedUpdate (physics steps and dispatches here).
    virtual void FixedStep(float /*dt*/) {}
    /// After the fixed steps, before Start / Update (input latching, UI and pointer-on-collider
    /// events).
    virtual void EarlyUpdate() {}
    /// After Update and the delayed calls and routines, before LateUpdate (animation, particles).
    virtual void PreLateUpdate(float /*dt*/) {}
    /// At the end of the frame, after rendering and end-of-frame routines, before destroys.
    virtual void EndOfFrame() {}
    /// A scene is about to be unloaded (its objects are still alive).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace engine
