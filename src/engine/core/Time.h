#pragma once

namespace engine {

/// Game time of the running engine. Simulated: advanced by `Engine::RunFrame`, never the wall clock.
class Time {
public:
    /// Seconds since the engine started, at the start of this frame (in a fixed step: the step's time).
    static float time();
    /// Seconds of this frame (in a fixed step: `fixedDeltaTime`).
    static float deltaTime();
    /// Length of a physics step: 0.02 s.
    static float fixedDeltaTime();
    /// Game time of the current (or last) fixed step.
    static float fixedTime();
    /// Frames begun since the engine started (the first frame is 1).
    static int frameCount();
    /// Same as time() but in double precision.
    static double timeAsDouble();
};

}  // namespace engine
