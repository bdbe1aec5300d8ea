#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Collider;

// The end point of a driving level: a trigger volume where a car must stand for two seconds in
// one stay. While it stands inside, `parkingImage` (a UIImage) fills as a progress bar; leaving
// empties it. When it is full the level completes and the car is frozen where it stands.
// Only colliders tagged "Vehicle" count; the car's RigidBody is on its root object.
class EndPointCollision : public Component {
public:
    static void Describe(TypeInfo<EndPointCollision>& t);

    static constexpr float kParkSeconds = 2;

    Ref<SceneObject> parkingImage;

private:
    bool isDone = false;
    float curr_time = 0;  // seconds parked in this stay

public:
    Ref<SceneObject> Loading;  // kept for the scene; nothing reads it

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    [[nodiscard]] bool done() const { return isDone; }
    [[nodiscard]] float parkedSeconds() const { return curr_time; }

private:
    void SetFill(float amount);
    void Park(SceneObject& vehicle);
};

}  // namespace hh
