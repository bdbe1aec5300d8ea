#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class Collider;
class ParticleEmitter;

// A roof against the storm's rain, on a trigger volume over a building: while the player (tag
// "Player") is inside, `rainEmitters` release no new drops (those falling fall on), and they rain
// again when he leaves. The rain follows the player everywhere (UpdateRainPosition); this keeps it
// out of rooms that have no ceiling of their own.
class RainShelter final : public Component {
public:
    static void Describe(TypeInfo<RainShelter>& t);

    std::vector<Ref<ParticleEmitter>> rainEmitters;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetRaining(bool raining);
};

}  // namespace hh
