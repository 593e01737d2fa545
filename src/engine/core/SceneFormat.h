#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneData.h"

namespace engine {

/// A kind of scene file besides the plain scene format, plugged into `SceneLoader` by the module
/// that reads it (the level module registers level files). The loader parses a scene file once and
/// offers the document to each registered format in order of registration; the first whose
/// `matches` says yes reads it, else the file is read as a plain scene.
struct SceneFormat {
    /// Names the format (a second registration under the same name replaces the first).
    std::string name;
    /// True when the parsed document is a file of this format. Any thread.
    std::function<bool(const SceneData::Json& document)> matches;
    /// Checks the document and turns it into scene data; null with `error` set on failure. `text` is
    /// the file's text (for line numbers), `file` names it in messages. Any thread.
    std::function<std::unique_ptr<SceneData>(std::string_view text, const SceneData::Json& document,
                                             const std::string& file, std::string& error)>
        read;

    /// Adds or replaces a format. Main thread, at start-up, before any scene loads (background loads
    /// read the list).
    static void Register(SceneFormat format);
    /// The first registered format whose `matches` accepts `document`, or null.
    static const SceneFormat* Find(const SceneData::Json& document);
};

}  // namespace engine
