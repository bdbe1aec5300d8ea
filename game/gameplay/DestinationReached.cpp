/*
 * Turns the player's entry into a trigger volume into one of three outcomes, and undoes the entry
 * state when he leaves. The flag agaya is raised before the outcome runs and lowered on exit,
 * which makes leaving the way to try again. Handing on ends with the object switching itself off,
 * after the next point and the marker have been dealt with.
 */
#include "game/gameplay/DestinationReached.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/minimap/MinimapMarker.h"

namespace hh {

namespace {

constexpr const char* kPlayerTag = "Player";

}  // namespace

void DestinationReached::Describe(TypeInfo<DestinationReached>& t) {
    t.Field("btnInteract", &DestinationReached::btnInteract)
        .Field("Gm", &DestinationReached::Gm)
        .Field("nextTask", &DestinationReached::nextTask)
        .Field("objToClose", &DestinationReached::objToClose)
        .Field("isFinalTask", &DestinationReached::isFinalTask)
        .Field("agaya", &DestinationReached::agaya)
        .Field("PlayerAnimBool", &DestinationReached::PlayerAnimBool)
        .Field("ObjToOpen", &DestinationReached::ObjToOpen);
}

void DestinationReached::OnTriggerEnter(Collider& other) {
    SceneObject& entering = other.gameObject();
    if (!entering.CompareTag(kPlayerTag) || agaya) return;
    agaya = true;

    // The order decides when several are set up: a final point ignores its button and next task,
    // and a point with a button does not hand on by itself.
    if (isFinalTask) {
        CompleteIfKillsDone();
    } else if (btnInteract) {
        btnInteract->SetActive(true);
    } else if (nextTask) {
        HandOn(entering);
    }
}

void DestinationReached::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    agaya = false;
    if (btnInteract) btnInteract->SetActive(false);
}

void DestinationReached::CompleteIfKillsDone() {
    auto* levelManager = Gm->GetComponent<ScriptManager>();
    // With 5 kills required, 5 complete the level and 4 do nothing; a requirement of 0 is met at
    // once.
    if (!levelManager) throw MissingReference("\"" + Gm->name + "\" carries no ScriptManager");
    // Not met: the point stays blocked (`agaya`) until the player leaves and comes back.
    if (levelManager->killCount >= levelManager->totalKillCount) levelManager->LevelComplete();
}

// Called only when nextTask is set, so it is used here without a test.
void DestinationReached::HandOn(SceneObject& player) {
    if (!PlayerAnimBool.empty()) TakeItemInHand(player);

    nextTask->SetActive(true);
    if (objToClose) objToClose->SetActive(false);
    if (auto* marker = GetComponent<MinimapMarker>()) marker->HideItem();
    gameObject().SetActive(false);
}

void DestinationReached::TakeItemInHand(SceneObject& player) {
    // The torch goes off before the hand is taken: once HoldingItem is set it cannot be switched.
    if (auto* levelManager = FindObjectOfType<ScriptManager>())
        levelManager->TorchToggle(true);
    else
        Log("DestinationReached: no level manager in the scene; the torch is left as it is");
    // Set even when no level manager was found. Nothing in this class clears it again.
    ScriptManager::HoldingItem = true;

    if (auto* animator = player.GetComponent<AnimationController>())
        animator->SetBool(PlayerAnimBool, true);
    else
        Log("DestinationReached: the player \"" + player.name + "\" has no AnimationController for \"" +
            PlayerAnimBool + "\"");
    // ObjToOpen must be set on every point that has a PlayerAnimBool.
    ObjToOpen->SetActive(true);
}

}  // namespace hh
