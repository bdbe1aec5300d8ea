#include "game/gameplay/HideRayCast.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace hh {

void HideRayCast::Describe(TypeInfo<HideRayCast>& t) {
    t.Field("SourcePoint", &HideRayCast::SourcePoint)
        .Field("DestinationPos", &HideRayCast::DestinationPos)
        .Field("PlayerObj", &HideRayCast::PlayerObj)
        .Field("HideBtn", &HideRayCast::HideBtn)
        .Field("rayDist", &HideRayCast::rayDist)
        .Op("OnHideBtnPressed", &HideRayCast::OnHideBtnPressed)
        .Op("UpdateRayCast", &HideRayCast::UpdateRayCast);
}

void HideRayCast::Start() {
    // The jump keeps the height the player had here; only x and z follow the ray's hit.
    DestinationPos = PlayerObj->transform().position();
    InvokeRepeating("UpdateRayCast", kRayIntervalSeconds, kRayIntervalSeconds);
}

void HideRayCast::UpdateRayCast() {
    RaycastHit hit;
    if (Physics::Raycast(SourcePoint->position(), SourcePoint->forward(), hit, rayDist)) {
        DestinationPos.x = hit.point.x;
        DestinationPos.z = hit.point.z;
        HideBtn->SetActive(true);
    } else {
        HideBtn->SetActive(false);
    }
}

void HideRayCast::OnHideBtnPressed() {
    HideBtn->SetActive(false);
    Transform& body = PlayerObj->transform();
    body.SetPosition(DestinationPos);
    Vector3 euler = body.eulerAngles();
    euler.y += 180;
    body.SetEulerAngles(euler);
}

}  // namespace hh
