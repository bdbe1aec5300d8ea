#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"

namespace hh {

class SceneObject;
class Transform;

// One weapon the adventure character carries: how fast it fires, where its model and muzzle are,
// and how many rounds are left. Held by reference (a `std::shared_ptr`), so that the weapon in
// hand and its entry in the character's list are one record: the crosshair's shots lower the
// magazine of both. From data it is an object of these fields, e.g.
// {"weaponName": "rifle", "fireRate": 0.2, "magazine": 30}; null for none.
struct WeaponInfo {
    std::string weaponName;
    float fireRate = 0;  // seconds between shots
    Ref<Transform> weaponTransform;
    Ref<Transform> weaponMuzzlePoint;  // where shots leave, position and rotation
    float weaponKickBack = 0;
    Ref<SceneObject> bulletPrefab;  // template of the projectile
    int totalAmmo = 0;
    int magazine = 0;  // rounds left; the crosshair lowers it, never below 0

    static void Describe(RecordInfo<WeaponInfo>& r);
};

// Weapons as shared records: null reads as none; a clone gets copies of its own, with the
// references inside mapped to the clone's objects.
template <>
struct FieldCodec<std::shared_ptr<WeaponInfo>> {
    static std::string Kind() { return "weapon record or null"; }
    static void Read(std::shared_ptr<WeaponInfo>& out, const Json& v, ValueContext& ctx);
    static Json Write(const std::shared_ptr<WeaponInfo>& v, ValueContext& ctx);
    static void Copy(std::shared_ptr<WeaponInfo>& dst, const std::shared_ptr<WeaponInfo>& src,
                     const CloneMap& map);
};

}  // namespace hh
