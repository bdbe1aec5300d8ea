#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"
#include "engine/render/TerrainData.h"

namespace hh {

template <class T>
class TypeInfo;
class AudioClip;
class CharacterControl;
class SceneObject;
class Terrain;
class Transform;

// Fells the terrain's trees with the axe. Every frame a ray 1.5 m long goes out from 1 m above
// `RayOrigin` along its forward axis (the character's chest); when it meets the terrain's own
// collider above the ground (a trunk: the terrain's trees stand in its collider as capsules on
// the terrain object) and E goes down while the character holds the axe and is not chopping
// already, the nearest tree is marked: the character's `chopTree` starts the chopping animation,
// and 4 seconds later the tree leaves the terrain (with its trunk collider) and a falling tree
// takes its place. The chopping animation calls `treeChopSound` at the moment of each hit and
// the controller's TurnOnCollider when it is done.
//
// Needs an active Terrain with a collider on its object, `RayOrigin`, a CharacterControl on the
// object tagged "Player", `FallingTreePrefab` and at least one chop sound.
class treeChop : public Component {
public:
    static void Describe(TypeInfo<treeChop>& t);

    static constexpr float kReachMetres = 1.5f;
    static constexpr float kRayHeight = 1;              // metres above `RayOrigin`
    static constexpr float kAboveGroundMetres = 0.01f;  // a hit this far above the ground is a tree
    static constexpr float kFellSeconds = 4;
    static constexpr float kTrunkMatchMetres = 1;  // a trunk collider this near a felled tree goes with it

    Ref<SceneObject> FallingTreePrefab;
    Ref<Transform> RayOrigin;

private:
    std::vector<TreeInstance> TreeInstances;
    Ref<SceneObject> objPlayer;
    Ref<CharacterControl> CharCtrlScript;
    Vector3 choppingPoint{0};

public:
    std::vector<std::shared_ptr<AudioClip>> chopSounds;

    void Start() override;
    void Update() override;

    // Called by the chopping animation at the moment the axe bites.
    void treeChopSound();

    // The index of the terrain's tree nearest to `point`, the first listed on ties; -1 when the
    // terrain has none.
    [[nodiscard]] static int ClosestTree(const Terrain& terrain, Vector3 point);

private:
    Routine ChopItDown(int index, std::shared_ptr<TerrainData> data, Vector3 treePosition);
    void RemoveTrunkCollider(Terrain& terrain, Vector3 treePosition);
};

}  // namespace hh
