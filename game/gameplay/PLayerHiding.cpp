#include "game/gameplay/PLayerHiding.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/HideBtn.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"

namespace hh {

namespace {

constexpr const char* kPlayerTag = "Player";

}  // namespace

void PLayerHiding::Describe(TypeInfo<PLayerHiding>& t) {
    t.Field("btnHide", &PLayerHiding::btnHide)
        .Field("hidingSpot", &PLayerHiding::hidingSpot)
        .Field("player", &PLayerHiding::player)
        .Static("isHiding", &PLayerHiding::isHiding)
        .Field("playerControls", &PLayerHiding::playerControls)
        .Field("origPos", &PLayerHiding::origPos)
        .Field("PressHintText", &PLayerHiding::PressHintText)
        .Op("HidingToggle", &PLayerHiding::HidingToggle)
        .OnReset(&PLayerHiding::ResetStatics);
}

void PLayerHiding::ResetStatics() {
    isHiding = false;
}

void PLayerHiding::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (PressHintText) PressHintText->SetActive(true);
    // Spots may overlap and share one button: the spot entered last is the one it toggles.
    if (auto* button = btnHide->GetComponent<HideBtn>())
        button->HidingCol = this;
    else
        Log("PLayerHiding: the hide button \"" + btnHide->name + "\" has no HideBtn");
    btnHide->SetActive(true);
}

void PLayerHiding::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    if (PressHintText) PressHintText->SetActive(false);
    // Hiding can carry the player out of an overlapping spot's volume; taking the button away
    // then would leave him locked in with no way out. Only the spot he hides in may withdraw it.
    if (isHiding) {
        const auto* button = btnHide->GetComponent<HideBtn>();
        if (button && button->HidingCol.Get() != this) return;
    }
    btnHide->SetActive(false);
}

void PLayerHiding::HidingToggle() {
    // A spot at the root of its scene has no parent to be switched off with; it counts as active.
    const Transform* parent = transform().parent();
    if ((parent && !parent->gameObject().activeSelf()) || !gameObject().activeSelf()) return;

    // Everything the toggle needs is looked up first, so a badly wired spot fails before it has
    // changed anything rather than leaving the player half hidden.
    Transform& body = player.Required();
    Transform& spot = hidingSpot.Required();
    Ref<PlayerController> controller = body.gameObject().GetComponent<PlayerController>();
    controller.Required();

    if (PressHintText) PressHintText->SetActive(false);
    TogglePlayerControls(isHiding);

    if (auto* levelManager = FindObjectOfType<ScriptManager>())
        levelManager->TorchToggle(true);
    else
        Log("PLayerHiding: no level manager in the scene; the torch is left as it is");

    controller->CrouchInput(!isHiding);
    controller->SetMovementLock(!isHiding);

    if (!isHiding) {
        origPos = body.position();
        TogglePosition(spot.position());
    }
    isHiding = !isHiding;
}

void PLayerHiding::TogglePlayerControls(bool toggleState) {
    for (const auto& control : playerControls)
        if (control) control->SetActive(toggleState);

    const float radius = toggleState ? kStandingRadius : kHiddenRadius;
    SceneObject& body = player->gameObject();
    if (auto* capsule = body.GetComponent<CapsuleCollider>())
        capsule->SetRadius(radius);
    else if (auto* mover = body.GetComponent<CharacterMover>())
        mover->SetRadius(radius);
    else
        Log("PLayerHiding: the player \"" + body.name + "\" has no capsule to narrow");
}

void PLayerHiding::TogglePosition(Vector3 pos) {
    player->SetPosition(pos);
}

}  // namespace hh
