#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class ScreenOverlay;
class Texture2D;

// Each time its object is activated, covers the screen with black and fades the cover away over
// 2 seconds of scaled time, then removes the cover and deactivates the object, so activating it
// again replays the fade. The cover is a ScreenOverlay added to the object for the fade.
class MyScreenFade : public Component {
public:
    static void Describe(TypeInfo<MyScreenFade>& t);

    // The layer the cover's object is put on.
    static constexpr int kFadeLayer = 14;
    // Drawing order of the cover, above the game's canvases.
    static constexpr int kCoverSortingOrder = 1000;

    Ref<SceneObject> screenFadeObj;

    void OnEnable() override;

    // Fades a one-pixel texture of `color` from (almost) opaque to transparent over `fadeLength`
    // scaled seconds; the texture is dropped at the end.
    void FadeIn(Color color, float fadeLength);
    // The same with the caller's texture, whose pixel (0, 0) takes `color`; the cover peaks at
    // `color`'s alpha and the texture stays the caller's.
    void FadeIn(Color color, std::shared_ptr<Texture2D> fadeTexture, float fadeLength);

private:
    struct Fade {
        Ref<ScreenOverlay> cover;
        RoutineHandle routine;
    };

    // A deactivation ends the fade routines before they take their covers away; such covers
    // would show again, frozen, when the object comes back, so they are removed then.
    void DropOrphanCovers();
    Ref<ScreenOverlay> AddCover(std::shared_ptr<Texture2D> texture);
    // Clears `cover` from `alpha` to nothing over `fadeLength` scaled seconds, then takes it away
    // (with its texture when `destroyTexture`: the fade made that texture itself).
    Routine DoFade(Ref<ScreenOverlay> cover, float fadeLength, float alpha, bool destroyTexture);
    void EndFade(Ref<ScreenOverlay> cover, bool destroyTexture);

    std::vector<Fade> fades_;
};

}  // namespace hh
