#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

/// A set of objects loaded and unloaded together. Owns its objects (in creation order).
/// A scene under construction is not "live": its components wake when it becomes active.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Index in the build list, or -1 for a scene that is not in it.
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const { return path_; }
    bool isLive() const { return live_; }

    /// Creates an empty object (active) under `parent`, or as a root when null.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    void GetRootGameObjects(std::vector<GameObject*>& out) const;
    /// Active object by name or by "root/child/..." path; null if none.
    GameObject* Find(std::string_view nameOrPath) const;

private:
    friend class Engine;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::string path_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
