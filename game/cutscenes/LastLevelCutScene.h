#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class Transform;
class WeaponManager;

// The opening of the last level, seen through the player's own eyes. When it starts the
// objective panel goes, the player is put on `spawnPoint` facing a set way with his walker, input
// and mouse look off; at 1 s the phone comes up in hand (weapon 1), at 2 s the sword swings, at
// 2.2 s the weapon goes back to 0 and the phone is thrown (`speed` times its forward, read as a
// direction of this object's own); at 6.2 s his controls come back, the objective panel shows
// with game time stopped, and the neighbour (`chacha`) and the spawn point are destroyed. The
// panel's OK starts the level; the cutscene never does.
//
// Needs every reference: `fpsPlayer` carries the first-person walker and input, `fpsCam` the
// mouse look, `katanaAnim` a ClipAnimation with "MeleeSwingLeft", `mobile` a RigidBody. Nothing
// calls it; it plays once, when its object is first active.
class LastLevelCutScene final : public Component {
public:
    static void Describe(TypeInfo<LastLevelCutScene>& t);

    static constexpr Vector3 kPlayerEuler{0, -121, 0};
    static constexpr Vector3 kCameraEuler{0, -300, 0};
    static constexpr const char* kSwingClip = "MeleeSwingLeft";

    Ref<SceneObject> katanaAnim;
    Ref<SceneObject> mobileInHand;
    Ref<SceneObject> objPanel;
    Ref<SceneObject> chacha;
    Ref<SceneObject> mobile;
    Ref<WeaponManager> fpsWeapons;
    Ref<Transform> spawnPoint;
    Ref<Transform> fpsPlayer;
    Ref<Transform> fpsCam;
    float speed = 5;  // size of the impulse that throws the phone

    void Start() override;

private:
    Routine CutSceneStarts();
    void SetPlayerControlsEnabled(bool enabled);
};

}  // namespace hh
