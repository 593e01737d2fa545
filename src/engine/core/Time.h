#pragma once

namespace engine {

/// Length of a game frame and of a physics step, in seconds: the game runs in frames of 1/60 s and
/// each frame takes exactly one physics step, so what the step senses is what the frame acts on
/// (a frame without a step would act twice on one sensing, e.g. turn at a wall and turn back).
inline constexpr float kFixedDeltaTime = 1.0f / 60.0f;

/// Game time of the running engine. Simulated: advanced by `Engine::RunFrame`, never the wall clock.
class Time {
public:
    /// Seconds since the engine started, at the start of this frame (in a fixed step: the step's time).
    static float time();
    /// Seconds of this frame (in a fixed step: `fixedDeltaTime`).
    static float deltaTime();
    /// Length of a physics step: `kFixedDeltaTime` (1/60 s).
    static float fixedDeltaTime();
    /// Game time of the current (or last) fixed step.
    static float fixedTime();
    /// Frames begun since the engine started (the first frame is 1).
    static int frameCount();
    /// Same as time() but in double precision.
    static double timeAsDouble();
};

}  // namespace engine
