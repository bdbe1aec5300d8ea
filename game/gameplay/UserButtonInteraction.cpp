/*
 * Click handlers drive a story prop by switching scene objects on and off: ShowBookStory,
 * ShowPicImage or DigGrave opens one of three flows, and OkPressed closes the panel. Two steps
 * outlast their click and run as routines: the slide of the upper part, and the delayed hand-over
 * that ends by destroying the prop. InUse reads the active flags so that clicks on a prop that is
 * switched off are ignored. A component missing from a referenced object raises MissingReference,
 * while an absent level manager or player is only logged.
 */
#include "game/gameplay/UserButtonInteraction.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/DestinationReached.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/minimap/MinimapMarker.h"
#include "kits/tween/TweenRotation.h"

namespace hh {

namespace {

constexpr int kPictureLevel = 2;

template <class T>
T& RequiredComponent(const SceneObject& object, const char* typeName) {
    T* found = object.GetComponent<T>();
    if (!found) throw MissingReference("\"" + object.name + "\" carries no " + typeName);
    return *found;
}

SceneObject& FirstChild(const SceneObject& object) {
    Transform* child = object.transform().GetChild(0);
    if (!child) throw MissingReference("\"" + object.name + "\" has no child");
    return child->gameObject();
}

}  // namespace

void UserButtonInteraction::Describe(TypeInfo<UserButtonInteraction>& t) {
    t.Field("imageObject", &UserButtonInteraction::imageObject)
        .Field("GM", &UserButtonInteraction::GM)
        .Field("nextDest", &UserButtonInteraction::nextDest)
        .Field("graveUpperPart", &UserButtonInteraction::graveUpperPart)
        .Field("map", &UserButtonInteraction::map)
        .Field("scrollView", &UserButtonInteraction::scrollView)
        .Field("imgToShow", &UserButtonInteraction::imgToShow)
        .Field("canComplete", &UserButtonInteraction::canComplete)
        .Field("PicScene", &UserButtonInteraction::PicScene)
        .Op("ShowBookStory", &UserButtonInteraction::ShowBookStory)
        .Op("OkPressed", &UserButtonInteraction::OkPressed)
        .Op("DigGrave", &UserButtonInteraction::DigGrave)
        .Op("ShowPicImage", &UserButtonInteraction::ShowPicImage)
        .Op("NextImageBtnPressed", &UserButtonInteraction::NextImageBtnPressed);
}

bool UserButtonInteraction::InUse() const {
    // A prop at the root of its scene has no parent to be switched off with; it counts as on.
    const Transform* parent = transform().parent();
    // Only these two flags are read; a grandparent that is switched off does not make the prop
    // count as out of use.
    return gameObject().activeSelf() && (!parent || parent->gameObject().activeSelf());
}

void UserButtonInteraction::ShowBookStory() {
    if (!InUse()) return;
    map->SetActive(false);
    scrollView->SetActive(true);
    RequiredComponent<UIImage>(*imageObject, "UIImage").sprite = imgToShow;
}

void UserButtonInteraction::OkPressed() {
    if (!InUse()) return;
    (PicScene ? graveUpperPart : scrollView)->SetActive(false);

    // Returning here keeps the marker and the prop in place and leaves `nextDest` untouched, so a
    // prop that completes the level can do without one.
    if (canComplete) {
        // The level ends here; the map stays hidden under the result panel.
        RequiredComponent<ScriptManager>(*GM, "ScriptManager").LevelComplete();
        return;
    }
    if (auto* marker = GetComponent<MinimapMarker>()) marker->Remove(true);
    StartRoutine(WaitForNextDestActivation());
    map->SetActive(true);
}

Routine UserButtonInteraction::WaitForNextDestActivation() {
    co_await Seconds(kHandOverSeconds);
    nextDest->SetActive(true);
    if (auto* destination = GetComponent<DestinationReached>(); destination && destination->btnInteract)
        destination->btnInteract->SetActive(false);
    // This comes last because the prop carries both this component and the DestinationReached read
    // just above.
    Destroy(&gameObject());
}

void UserButtonInteraction::DigGrave() {
    if (!InUse()) return;
    // The next destination opens at once and does not wait for the slide to finish.
    nextDest->SetActive(true);
    StartRoutine(RemoveUpperPart());
}

// Going from 40 to 220 one unit at a time makes 181 steps, so with 0.02 s before each the slide
// lasts at least about 3.6 s.
Routine UserButtonInteraction::RemoveUpperPart() {
    // Whole units, so that the last step lands on 220 exactly.
    for (int counter = kSlideFirstX; counter <= kSlideLastX; ++counter) {
        co_await Seconds(kSlideStepSeconds);
        Transform& upper = graveUpperPart->transform();
        // The position is read anew in each step, so only x is forced and a change made to y or z
        // during the slide survives.
        const Vector3 at = upper.localPosition();
        upper.SetLocalPosition(Vector3(static_cast<float>(counter), at.y, at.z));
    }
}

void UserButtonInteraction::ShowPicImage() {
    auto* levelManager = FindObjectOfType<ScriptManager>();
    if (!levelManager) {
        Log("UserButtonInteraction: no level manager in the scene; the pictures stay closed");
        return;
    }
    if (levelManager->level != kPictureLevel) return;

    map->SetActive(false);
    // The player stays away while the pictures are open; the level's end takes it from here.
    if (SceneObject* player = SceneObject::FindWithTag("Player"))
        player->SetActive(false);
    else
        Log("UserButtonInteraction: no active object tagged \"Player\" to hide");
    imageObject->SetActive(false);
    scrollView->SetActive(true);
    nextDest->SetActive(true);
}

void UserButtonInteraction::NextImageBtnPressed() {
    // The tween is looked up on the panel's first child, not on the panel, so the order of
    // children under `scrollView` matters, as it does under `nextDest`.
    RequiredComponent<TweenRotation>(FirstChild(*scrollView), "TweenRotation").PlayForward();
    FirstChild(*nextDest).SetActive(false);
    graveUpperPart->SetActive(true);
}

}  // namespace hh
