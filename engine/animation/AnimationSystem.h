#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

namespace hh {

class AnimationController;
class ClipAnimation;

// Advances every enabled AnimationController and ClipAnimation once a frame in the animation
// phase (after navigation, before LateUpdate), in the order they were first enabled. Components
// join when enabled and leave the list when found disabled, inactive or destroyed.
class AnimationSystem final : public Subsystem {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;

    void Add(AnimationController& controller);
    void Add(ClipAnimation& animation);

    // One animation step of everything listed; the runtime calls it in the animation phase.
    void Run();

private:
    template <class T>
    void StepAll(std::vector<Ref<T>>& list);

    Runtime& runtime_;
    int systemId_ = 0;
    std::vector<Ref<AnimationController>> controllers_;
    std::vector<Ref<ClipAnimation>> animations_;
};

}  // namespace hh
