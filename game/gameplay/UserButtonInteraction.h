#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Sprite;

// A story prop at a destination: a book whose page shows on the story panel, the pictures of
// level 2 leafed through with a next-picture button, or a grave whose upper part slides away. It
// stands beside the destination's DestinationReached (whose interact button opens the prop) and
// MinimapMarker. Its operations are click handlers of the interact button and of the story
// panel's OK and next-picture buttons. Once used, OK either completes the level (`canComplete`)
// or, a second later, hands over to `nextDest` and takes the prop away.
//
// Which fields a prop needs depends on its flow: the book `imageObject` (with a UIImage),
// `scrollView`, `map` and `imgToShow`; the pictures `imageObject`, `scrollView` (its first child
// with a TweenRotation), `nextDest`, `graveUpperPart` and `map`; the grave `nextDest` and
// `graveUpperPart`; OK `GM` or `nextDest`.
class UserButtonInteraction : public Component {
public:
    static void Describe(TypeInfo<UserButtonInteraction>& t);

    // Where the grave's upper part starts and stops sliding (local x), one unit per step.
    static constexpr int kSlideFirstX = 40;
    static constexpr int kSlideLastX = 220;
    static constexpr float kSlideStepSeconds = 0.02f;
    static constexpr float kHandOverSeconds = 1;

    Ref<SceneObject> imageObject;
    Ref<SceneObject> GM;
    Ref<SceneObject> nextDest;
    Ref<SceneObject> graveUpperPart;
    Ref<SceneObject> map;
    Ref<SceneObject> scrollView;
    std::shared_ptr<Sprite> imgToShow;
    bool canComplete = false;
    bool PicScene = false;

    // The interact button of a book: opens its page.
    void ShowBookStory();
    // The story panel's OK: closes the panel and completes the level or hands over.
    void OkPressed();
    // The interact button of a grave.
    void DigGrave();
    // The interact button of the pictures; only in level 2.
    void ShowPicImage();
    // The story panel's next-picture button.
    void NextImageBtnPressed();

private:
    // The prop and the object it stands in are both switched on (their own flags).
    [[nodiscard]] bool InUse() const;
    Routine WaitForNextDestActivation();
    Routine RemoveUpperPart();
};

}  // namespace hh
