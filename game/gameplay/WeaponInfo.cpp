/*
 * Registers the fields of a weapon record and converts shared pointers to such records from data,
 * to data and between clones. The pointer codec handles the empty case itself and leaves the
 * contents to the codec of the plain record.
 */
#include "game/gameplay/WeaponInfo.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace hh {

void WeaponInfo::Describe(RecordInfo<WeaponInfo>& r) {
    r.Field("weaponName", &WeaponInfo::weaponName)
        .Field("fireRate", &WeaponInfo::fireRate)
        .Field("weaponTransform", &WeaponInfo::weaponTransform)
        .Field("weaponMuzzlePoint", &WeaponInfo::weaponMuzzlePoint)
        .Field("weaponKickBack", &WeaponInfo::weaponKickBack)
        .Field("bulletPrefab", &WeaponInfo::bulletPrefab)
        .Field("totalAmmo", &WeaponInfo::totalAmmo)
        .Field("magazine", &WeaponInfo::magazine);
}

void FieldCodec<std::shared_ptr<WeaponInfo>>::Read(std::shared_ptr<WeaponInfo>& out, const Json& v,
                                                   ValueContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    // A fresh record is filled and then swapped in, so other holders of the record `out` pointed
    // to do not see it change.
    auto weapon = std::make_shared<WeaponInfo>();
    FieldCodec<WeaponInfo>::Read(*weapon, v, ctx);
    out = std::move(weapon);
}

Json FieldCodec<std::shared_ptr<WeaponInfo>>::Write(const std::shared_ptr<WeaponInfo>& v, ValueContext& ctx) {
    // The null pointer becomes JSON null, which Read turns back into an empty pointer.
    if (!v) return nullptr;
    return FieldCodec<WeaponInfo>::Write(*v, ctx);
}

void FieldCodec<std::shared_ptr<WeaponInfo>>::Copy(std::shared_ptr<WeaponInfo>& dst,
                                                   const std::shared_ptr<WeaponInfo>& src,
                                                   const CloneMap& map) {
    if (!src) {
        dst.reset();
        return;
    }
    // Sharing the source pointer here would let shots by the clone lower the original's magazine.
    auto weapon = std::make_shared<WeaponInfo>();
    FieldCodec<WeaponInfo>::Copy(*weapon, *src, map);
    dst = std::move(weapon);
}

}  // namespace hh
