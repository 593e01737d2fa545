#pragma once
#include <memory>
#include <string>

namespace engine {

/// A named sound from content/audio/<name>.json (a recipe the synthesizer turns into samples).
/// The engine's model only needs its name, where its recipe is and, when known, how long it lasts.
struct AudioClip {
    std::string name;
    std::string path;   ///< absolute path of the recipe file
    float length = 0;   ///< seconds; 0 when not known
    bool loop = false;  ///< the recipe is meant to repeat (music); sources decide with their own `loop`

    /// The default Resources loader: checks that content/audio/<name>.json exists and is a JSON
    /// object, and reads its optional "length" (seconds) and "loop". A front end that synthesizes
    /// the samples may install a loader of its own that also measures the length.
    static std::unique_ptr<AudioClip> Load(const std::string& name, std::string& error);
};

}  // namespace engine
