#pragma once

#include <string>
#include <vector>

namespace hh {

class SceneObject;

// A loaded scene: its name, its place in the build list, and its root objects in order. The
// runtime also keeps two scenes of its own: the keep-alive set (objects kept across loads) and the
// template store, whose objects never become active and serve as originals for clones.
class Scene {
public:
    std::string name;
    int buildIndex = -1;
    std::string path;

    [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }
    // A scene is live once its objects may be active; the template store never is.
    [[nodiscard]] bool isLive() const { return live_; }

private:
    friend class Runtime;
    friend class Transform;
    std::vector<SceneObject*> roots_;
    bool live_ = false;
};

}  // namespace hh
