#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

/// Stand-in until the engine registers them itself: makes sure the audio and animation modules
/// are registered and that "Animator" and "AudioSource" carry the designer fields the services'
/// scenes set (the animator's controller, a source's clip, volume and looping). Adds only what is
/// missing, so it does nothing once the engine provides the fields.
class EngineFieldsAdapter {
public:
    static void Register(engine::TypeRegistry& registry);
};

}  // namespace game
