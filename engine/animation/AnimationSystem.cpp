/*
 * Steps the listed controllers, then the listed clip animations, when the runtime runs the
 * animation phase. Add puts a component in its list and sets its listed_ flag; the sweep after
 * each walk drops those that no longer step and clears the flag, so that they can be added again.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/AnimationController.h"
#include "engine/animation/ClipAnimation.h"
#include "engine/core/Time.h"

namespace hh {
namespace {

template <class T>
bool Steps(const T* c) {
    return c && !c->destroyPending() && c->isActiveAndEnabled();
}

}  // namespace

// Components listed while the walk runs wait for the next frame; walking by index keeps the
// walk valid when they are appended.
template <class T>
void AnimationSystem::StepAll(std::vector<Ref<T>>& list) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Looked up at its turn, as a component stepped earlier may have destroyed or disabled
        // this one.
        T* c = list[i].Get();
        if (!Steps(c)) continue;
        const float dt = c->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
        runtime_.Guard(c, "Animation", [c, dt] { c->Advance(dt); });
    }
    // Tested afresh after the walk, so components that stopped during it leave in the same frame.
    std::erase_if(list, [](Ref<T>& ref) {
        T* c = ref.Get();
        if (Steps(c)) return false;
        if (c) c->listed_ = false;
        return true;
    });
}

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
    systemId_ = runtime_.AddSystem(FramePhase::Animation, [this] { Run(); });
}

// The registered callback captures this, so it must not outlive the system.
AnimationSystem::~AnimationSystem() {
    runtime_.RemoveSystem(systemId_);
}

void AnimationSystem::Add(AnimationController& controller) {
    // A second entry would step the component twice a frame.
    if (controller.listed_) return;
    controller.listed_ = true;
    controllers_.emplace_back(&controller);
}

void AnimationSystem::Add(ClipAnimation& animation) {
    if (animation.listed_) return;
    animation.listed_ = true;
    animations_.emplace_back(&animation);
}

void AnimationSystem::Run() {
    StepAll(controllers_);
    StepAll(animations_);
}

}  // namespace hh
