#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class AudioClip;
struct Collision;

// A pane of glass that shatters at its first contact: the pane's renderer and box collider go
// off, a copy of `brokenGlass` takes its place (as its child, at its pose and scale), one of
// `breakSounds` plays from a new AudioSource on the pane, and ten seconds later the pane and the
// shards are gone. A pane without sounds breaks silently.
// Needs a MeshRenderer and a BoxCollider on its object; contacts need a RigidBody on one side.
class glassBreaker : public Component {
public:
    static void Describe(TypeInfo<glassBreaker>& t);

    static constexpr float kRemoveAfterSeconds = 10;

    // Template of the shattered pane: a template file, or an inactive object of the scene.
    Ref<SceneObject> brokenGlass;
    std::vector<std::shared_ptr<AudioClip>> breakSounds;

    void OnCollisionEnter(const Collision& collision) override;

    // Destroys the pane with everything under it; scheduled when it breaks.
    void Destroy();

    [[nodiscard]] bool broken() const { return broken_; }

private:
    void PlayBreakSound();

    // Several bodies may touch it in the step it breaks; it breaks for the first.
    bool broken_ = false;
};

}  // namespace hh
