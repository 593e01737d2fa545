#pragma once
#include <functional>
#include <string>

namespace engine {

class TypeRegistry;

/// What `RunHeadless` runs.
struct HeadlessOptions {
    /// Scene file to start in: a path as given, else relative to the content folder.
    std::string scenePath;
    /// Frames of 1/60 s to run after the scene is active.
    int frames = 60;
    /// The user's data folder (saved progress, logs); created when missing. Empty: none.
    std::string dataDir;
    /// Content folder; empty keeps the one found for this program.
    std::string contentDir;
    /// Registers every component type the scene may name: the engine's modules and the game's
    /// (the runner lives in the engine's core and knows neither).
    std::function<void(TypeRegistry&)> registerTypes;
};

/// How a headless run ended.
struct HeadlessResult {
    /// 0 when the scene loaded and every frame ran without a failed scene load, 2 otherwise.
    int exitCode = 0;
    /// The one-line message of the failure (empty on success).
    std::string error;
    int framesRun = 0;
};

/// Runs the game without a window: registers the component types through `registerTypes`, creates
/// the Engine, loads `scenePath` and runs `frames` frames of 1/60 s, with deterministic scene loads.
/// A scene that fails to load (at the start, or any load during the run) ends with exit code 2
/// and its message. Creates and destroys its own Engine: none may exist when it is called.
HeadlessResult RunHeadless(const HeadlessOptions& options);

}  // namespace engine
