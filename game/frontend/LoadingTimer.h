#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class AudioClip;
class AudioSource;

// The loading overlay over the main menu, once a run. On the first entry its animation (a
// ClipAnimation on the same object) plays, calls the sound steps (`Sound1` first: it takes the
// AudioSource on this object) and ends with `EndAnimation`, which hides the overlay (the parent
// of this object), slides in `tweenObjects` and counts the play in `iterator`. On a later entry
// (`iterator` exactly 1) it asks for the main-menu advertisement and skips straight to the
// slide-in when it starts.
class LoadingTimer : public Component {
public:
    static void Describe(TypeInfo<LoadingTimer>& t);

    static constexpr float kSplashAdSeconds = 3;
    static constexpr float kQuietVolume = 0.3f;

    // Times the loading animation has finished in this run.
    static inline int iterator = 0;
    static void ResetStatics();

    std::shared_ptr<AudioClip> Sound;  // the second sound of the animation
    Ref<AudioSource> Audio;            // set by Sound1
    std::vector<Ref<SceneObject>> tweenObjects;

    void Start() override;

    void Sound1();
    void Sound2();
    void SlowVolume();
    void Stop();
    void EndAnimation();

private:
    Routine CallAd();
};

}  // namespace hh
