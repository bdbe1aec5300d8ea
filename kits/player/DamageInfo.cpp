/*
 * Builds a hit record from its parts and lists its fields, so the same record can be made in code
 * or read from data.
 */
#include "kits/player/DamageInfo.h"

#include <utility>

namespace hh {

// The sender and attack name arrive by value and are moved into the members, so a caller passing
// temporaries pays for no extra copy.
DamageInfo::DamageInfo(int value, bool ignoreDefense, bool activeRagdoll, Ref<Transform> sender, int recoilId,
                       Vector3 hitPosition, std::string attackName)
    : value(value),
      ignoreDefense(ignoreDefense),
      activeRagdoll(activeRagdoll),
      sender(std::move(sender)),
      recoilId(recoilId),
      hitPosition(hitPosition),
      attackName(std::move(attackName)) {}

void DamageInfo::Describe(RecordInfo<DamageInfo>& r) {
    r.Field("value", &DamageInfo::value)
        .Field("ignoreDefense", &DamageInfo::ignoreDefense)
        .Field("activeRagdoll", &DamageInfo::activeRagdoll)
        .Field("sender", &DamageInfo::sender)
        .Field("recoilId", &DamageInfo::recoilId)
        .Field("hitPosition", &DamageInfo::hitPosition)
        .Field("attackName", &DamageInfo::attackName);
}

}  // namespace hh
