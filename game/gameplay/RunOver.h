#pragma once

#include "engine/core/Component.h"

namespace hh {

template <class T>
class TypeInfo;
struct Collision;

// A vehicle that knocks into a combat character (the kit's CombatAI) at `minSpeed` or faster
// takes `damage` hit points from it, by default all of them: the adventure's enemies hunt the
// driver and would otherwise stand in the car's way for good. A slower touch does nothing. Sits on
// the vehicle's RigidBody object, which receives the contacts.
class RunOver : public Component {
public:
    static void Describe(TypeInfo<RunOver>& t);

    float minSpeed = 3;  // metres a second, closing speed
    int damage = 100;    // hit points

    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hh
