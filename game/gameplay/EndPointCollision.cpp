/*
 * Measures how long a vehicle stays in a trigger volume and ends the level when the time is full.
 * Entering shows an empty bar, each stay call adds the frame's time, and leaving resets both time
 * and bar. Once isDone is set, stay calls return early, so the level is completed once.
 */
#include "game/gameplay/EndPointCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/UIImage.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

namespace {

constexpr const char* kVehicleTag = "Vehicle";

}  // namespace

void EndPointCollision::Describe(TypeInfo<EndPointCollision>& t) {
    t.Field("parkingImage", &EndPointCollision::parkingImage)
        .Field("isDone", &EndPointCollision::isDone)
        .Field("curr_time", &EndPointCollision::curr_time)
        .Field("Loading", &EndPointCollision::Loading);
}

void EndPointCollision::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kVehicleTag)) return;
    Log("Enter in endpoint");
    // Emptied before it is shown, so an old fill never appears.
    SetFill(0);
    parkingImage->SetActive(true);
}

void EndPointCollision::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag(kVehicleTag) || isDone) return;
    Log("LEVELSUCESSSCHECKKK");
    // The limit itself still counts as waiting, and parking happens on the call after the one that
    // passes it. With steps of 0.5 the time reaches 2 on the fourth call and 2.5 on the fifth; the
    // sixth parks.
    if (curr_time <= kParkSeconds) {
        curr_time += Time::deltaTime;
        SetFill(curr_time / kParkSeconds);
        return;
    }
    curr_time = kParkSeconds;
    SetFill(1);
    // The collider that reports the stay may sit on a child, while Park looks for the body on the
    // root.
    Park(other.transform().root()->gameObject());
}

void EndPointCollision::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kVehicleTag)) return;
    curr_time = 0;
    SetFill(0);
    parkingImage->SetActive(false);
}

void EndPointCollision::SetFill(float amount) {
    auto* image = parkingImage->GetComponent<UIImage>();
    if (!image) throw MissingReference("\"" + parkingImage->name + "\" carries no UIImage");
    image->SetFillAmount(amount);
}

void EndPointCollision::Park(SceneObject& vehicle) {
    // Done first: a level manager or a car that is wired wrong must not make every later step
    // try again.
    isDone = true;
    if (auto* levelManager = FindObjectOfType<ScriptManager>())
        levelManager->LevelComplete();
    else
        Log("EndPointCollision: no level manager in the scene; the level is not completed");
    // Hidden here because a frozen car may not leave the volume to trigger the exit.
    parkingImage->SetActive(false);
    if (auto* body = vehicle.GetComponent<RigidBody>())
        body->constraints = RigidbodyConstraints::FreezeAll;
    else
        Log("EndPointCollision: the vehicle \"" + vehicle.name + "\" has no RigidBody to hold it");
}

}  // namespace hh
