#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh {

// One hit, as attackers hand it to the "TakeDamage" message. Plain data: the receiver decides
// what it means (the player controller lowers its health; a combat character its hit points).
// From data it is an object of these fields, e.g. {"value": 200, "attackName": "punch"}.
struct DamageInfo {
    int value = 0;
    bool ignoreDefense = false;
    bool activeRagdoll = false;
    Ref<Transform> sender;  // who hit; may be empty
    int recoilId = 0;
    Vector3 hitPosition{0};  // world space
    std::string attackName;

    DamageInfo() = default;
    DamageInfo(int value, bool ignoreDefense, bool activeRagdoll, Ref<Transform> sender, int recoilId,
               Vector3 hitPosition, std::string attackName);

    static void Describe(RecordInfo<DamageInfo>& r);
};

}  // namespace hh
