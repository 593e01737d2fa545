#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Range.h"

namespace engine {

class GameObject;
class Scene;

/// What a field loader sees while a scene or prefab file is read: the JSON path of the value, the
/// mode, and a list of object references that are resolved once every object of the file exists.
///
/// A *validating* context (the background half of a load) only checks the shape of values: field
/// loaders must then touch no object, no asset and no handle, and references are checked for form
/// only. A *building* context (main thread) loads assets and resolves references.
class LoadContext {
public:
    enum class Mode { Validate, Build };

    explicit LoadContext(Mode mode) : mode_(mode) {}

    Mode mode() const { return mode_; }
    bool validating() const { return mode_ == Mode::Validate; }

    /// Resolves `path` after the whole file is built and hands the object to `resolve`, which
    /// returns an error text (empty when the reference is fine). Paths are object names separated
    /// by '/': from a root of the scene in a scene file, from the prefab's root in a prefab file
    /// ("." is the root itself). A validating context only records nothing.
    void DeferObject(std::string path, std::function<std::string(GameObject&)> resolve);

    /// Runs `load` with "/<index>" appended to the JSON path (list elements). Returns its error.
    template <class F>
    std::string Element(size_t index, F&& load) {
        return Nested(std::to_string(index), std::forward<F>(load));
    }
    /// Runs `load` with "/<key>" appended to the JSON path (members of a JSON object).
    template <class F>
    std::string Member(std::string_view key, F&& load) {
        return Nested(EscapePointer(key), std::forward<F>(load));
    }
    /// The JSON path of the value being read, e.g. "/objects/3/components/1/fields/runSpeed".
    const std::string& path() const { return path_; }

    /// The range the field being read declared at registration; null: the default of its kind
    /// (see `Range`).
    const Range* range() const { return range_; }
    /// Runs `load` with `range` (may be null) as the declared range. Returns its error.
    template <class F>
    std::string WithRange(const Range* range, F&& load) {
        const Range* keep = range_;
        range_ = range;
        std::string err = load();
        range_ = keep;
        return err;
    }

    /// `key` escaped for a JSON pointer ('~' → "~0", '/' → "~1").
    static std::string EscapePointer(std::string_view key);

    // ---- used by the scene loader ----------------------------------------------------------------

    /// A reference waiting for the end of the build.
    struct Deferred {
        std::string file;     ///< file the reference was written in
        std::string where;    ///< JSON path of the value
        std::string context;  ///< " (prefab 'X' placed at …)" chain, for messages
        std::string target;   ///< the object path as written
        GameObject* scope;    ///< prefab root the path starts from; null: the scene's roots
        std::function<std::string(GameObject&)> resolve;
    };
    /// Sets where the next values come from (file, JSON path, message suffix, reference scope).
    void SetLocation(std::string file, std::string path, std::string context, GameObject* scope);
    const std::string& file() const { return file_; }
    const std::string& context() const { return context_; }
    /// The path at which the innermost failing value was read (empty when none failed).
    const std::string& errorPath() const { return errorPath_; }
    void ClearErrorPath() { errorPath_.clear(); }
    /// Resolves every deferred reference against `scene` (roots) or its scope. Returns the first
    /// error as a full one-line message, empty when all resolved.
    std::string ResolveAll(const Scene* scene);

private:
    template <class F>
    std::string Nested(const std::string& segment, F&& load) {
        size_t keep = path_.size();
        path_ += '/';
        path_ += segment;
        std::string err = load();
        if (!err.empty() && errorPath_.empty()) errorPath_ = path_;
        path_.resize(keep);
        return err;
    }

    Mode mode_;
    std::string file_;
    std::string path_;
    std::string context_;
    GameObject* scope_ = nullptr;
    const Range* range_ = nullptr;
    std::string errorPath_;
    std::vector<Deferred> deferred_;
};

}  // namespace engine
