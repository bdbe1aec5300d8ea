#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

class SceneObject;
class Transform;

// The weapons in the first-person player's hands: one weapon object of `weapons` is active (in
// hand) at a time, and SelectWeapon switches to another after `switchSeconds`. An off-hand throw
// raises a second item beside the weapon in hand and its end puts that item away again.
//
// It also owns the ammunition text, a user-interface object named "AmmoText(Clone)" made at
// creation (a clone of `ammoTextTemplate`, or built in code), showing the rounds of `ammo` for the
// weapon in hand; it is put under `ammoTextParent`, else the first canvas of the scene, else it
// is a canvas of its own. Cutscenes hide it by that name.
class WeaponManager : public Component {
public:
    static void Describe(TypeInfo<WeaponManager>& t);

    std::vector<Ref<SceneObject>> weapons;  // by index; the object's direct children when empty
    int currentWeapon = 0;                  // the index in hand
    float switchSeconds = 0.25f;            // scaled seconds from lowering one weapon to raising the next
    std::vector<int> ammo;                  // rounds per weapon index, for the text; none shows nothing
    Ref<SceneObject> ammoTextTemplate;      // optional
    Ref<Transform> ammoTextParent;          // optional

    // The switch, as a timed routine the caller starts as its own
    // (`StartRoutine(weapons->SelectWeapon(1, false, false))`):
    //   plain: the weapon in hand goes down at once; after the wait `weaponIndex` is in hand;
    //   `offhandThrow`: the weapon in hand stays; after the wait `weaponIndex` is raised beside it;
    //   `endOffhandThrow`: the off-hand item `weaponIndex` goes down at once; after the wait the
    //   weapon in hand is up again.
    // A later selection takes over from one still waiting; an index out of range is logged and
    // changes nothing.
    Routine SelectWeapon(int weaponIndex, bool offhandThrow, bool endOffhandThrow);
    // A plain selection run as this component's own routine, for data.
    void Select(int weaponIndex);

    [[nodiscard]] bool isSwitching() const { return switching_; }
    [[nodiscard]] SceneObject* ammoText() const { return ammoText_.Get(); }
    // Shows the rounds of the weapon in hand on the ammunition text.
    void RefreshAmmoText();

    void Awake() override;

private:
    void CreateAmmoText();
    void SetWeaponActive(int index, bool active);
    [[nodiscard]] bool ValidIndex(int index) const {
        return index >= 0 && index < static_cast<int>(weapons.size());
    }

    Ref<SceneObject> ammoText_;
    std::uint32_t selection_ = 0;  // counts selections, so a superseded one knows it
    bool switching_ = false;
};

}  // namespace hh
