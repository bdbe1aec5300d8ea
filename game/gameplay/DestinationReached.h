#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Collider;

// An objective point: a trigger volume on a destination, usually with a MinimapMarker that the
// level manager shows when the level starts. When the player walks in, the point completes the
// level (`isFinalTask`, once the level's kills are done), or shows its interaction button (a
// story prop on the same object decides what the button does), or hands on: it may put an item
// into the player's hands (torch off and blocked, an animation bool, `ObjToOpen` shown), then
// activates `nextTask` and takes itself off the map and out of the scene.
//
// Needs a trigger collider on its object; the player needs an AnimationController when a point
// hands him an item. `Gm` must hold the ScriptManager for a final point.
class DestinationReached : public Component {
public:
    static void Describe(TypeInfo<DestinationReached>& t);

    Ref<SceneObject> btnInteract;  // optional: shown while the player stands here
    Ref<SceneObject> Gm;           // holds the level manager
    Ref<SceneObject> nextTask;     // optional: the next objective point
    Ref<SceneObject> objToClose;   // optional: deactivated when this point is passed
    bool isFinalTask = false;
    // The player is inside: a second entry does nothing until he has left.
    bool agaya = false;
    // A bool of the player's animation controller set when this point hands him an item; empty
    // for a point that hands nothing.
    std::string PlayerAnimBool;
    Ref<SceneObject> ObjToOpen;  // the item in hand, shown with `PlayerAnimBool`

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void CompleteIfKillsDone();
    void HandOn(SceneObject& player);
    void TakeItemInHand(SceneObject& player);
};

}  // namespace hh
