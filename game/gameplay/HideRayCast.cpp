#include "game/gameplay/HideRayCast.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"

namespace hh {

namespace {

// A hit whose surface faces less sideways than this (a floor, a table top) is stood on, not
// stepped back from.
constexpr float kMinSidewaysNormal = 0.1f;

// How far the player's middle must stay from a surface: the radius of his capsule, across.
float BodyRadius(const SceneObject& player) {
    const Vector3 scale = player.transform().lossyScale();
    const float across = std::max(std::abs(scale.x), std::abs(scale.z));
    if (const auto* capsule = player.GetComponent<CapsuleCollider>()) return capsule->radius() * across;
    if (const auto* mover = player.GetComponent<CharacterMover>()) return mover->radius() * across;
    return 0;
}

}  // namespace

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
        // The hit lies on the surface: standing there would put half the player inside what was
        // hit, where his capsule sticks or is thrown out. He stands clear of it, against it.
        Vector3 away(hit.normal.x, 0, hit.normal.z);
        const float sideways = glm::length(away);
        const float clearance = BodyRadius(*PlayerObj);
        if (sideways >= kMinSidewaysNormal && clearance > 0)
            away *= (clearance + kWallGapMetres) / sideways;
        else
            away = Vector3(0);
        DestinationPos.x = hit.point.x + away.x;
        DestinationPos.z = hit.point.z + away.z;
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
