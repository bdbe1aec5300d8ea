/*
 * Update looks for a trunk in front of the character and, on the key press, starts ChopItDown,
 * which removes the tree after a wait and puts a falling one in its place. Start takes a copy of
 * the terrain's tree list, and that copy is what gets edited and written back, so an index found
 * in the terrain's list must mean the same tree in the copy. `choppingPoint` carries the spot of
 * the hit from Update to treeChopSound.
 */
#include "game/gameplay/treeChop.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Terrain.h"
#include "game/gameplay/CharacterControl.h"

namespace hh {

void treeChop::Describe(TypeInfo<treeChop>& t) {
    t.Field("FallingTreePrefab", &treeChop::FallingTreePrefab)
        .Field("RayOrigin", &treeChop::RayOrigin)
        .Field("TreeInstances", &treeChop::TreeInstances)
        .Field("objPlayer", &treeChop::objPlayer)
        .Field("CharCtrlScript", &treeChop::CharCtrlScript)
        .Field("choppingPoint", &treeChop::choppingPoint)
        .Field("chopSounds", &treeChop::chopSounds)
        .Op("treeChopSound", &treeChop::treeChopSound);
}

void treeChop::Start() {
    if (Terrain* terrain = Terrain::activeTerrain())
        TreeInstances = terrain->treeInstances();
    else
        Log("treeChop: no active terrain; there are no trees to fell");
    objPlayer = SceneObject::FindWithTag("Player");
    CharCtrlScript = objPlayer ? objPlayer->GetComponent<CharacterControl>() : nullptr;
    if (!CharCtrlScript) Log("treeChop: no CharacterControl on the object tagged \"Player\"; nobody chops");
}

void treeChop::Update() {
    Terrain* terrain = Terrain::activeTerrain();
    if (!terrain || !CharCtrlScript) return;
    RaycastHit hit;
    if (!Physics::Raycast(RayOrigin->position() + Vector3(0, kRayHeight, 0), RayOrigin->forward(), hit,
                          kReachMetres))
        return;
    // The terrain is recognised by object name, so its object needs a name that no other
    // collider's object shares.
    if (!hit.collider || hit.collider->gameObject().name != terrain->gameObject().name) return;
    // The sampled height is relative to the terrain's own y. With the terrain at 2 and a sample of
    // 3 the ground is at 5, so a hit at 5.005 counts as ground and one at 5.5 as a trunk.
    const float ground = terrain->transform().position().y + terrain->SampleHeight(hit.point);
    if (hit.point.y <= ground + kAboveGroundMetres) return;

    const int closest = ClosestTree(*terrain, hit.point);
    if (closest < 0) return;
    CharacterControl& character = *CharCtrlScript;
    if (!character.usingAxe || character.chopTree || !Input::GetKeyDown(KeyCode::E)) return;
    choppingPoint = hit.point;
    // Raised before the routine starts, this flag blocks another press from marking a second tree;
    // nothing in this class lowers it again.
    character.chopTree = true;
    const TreeInstance& tree = terrain->terrainData()->treeInstances[static_cast<std::size_t>(closest)];
    // The world position is worked out now and passed by value, because after the wait the tree is
    // erased and its place is still needed for the trunk and the falling copy.
    StartRoutine(ChopItDown(closest, terrain->terrainData(), terrain->TreeWorldPosition(tree)));
}

int treeChop::ClosestTree(const Terrain& terrain, Vector3 point) {
    const std::vector<TreeInstance>& trees = terrain.terrainData()->treeInstances;
    int closest = -1;
    float best = 0;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const float d = glm::distance(terrain.TreeWorldPosition(trees[i]), point);
        // The strict comparison keeps the earlier tree on a tie: distances 3, 1 and 1 give index
        // 1. `best` has no meaning until `closest` has left -1.
        if (closest < 0 || d < best) {
            closest = static_cast<int>(i);
            best = d;
        }
    }
    return closest;
}

// The parameters are held by value in the coroutine, so the shared pointer keeps the terrain data
// alive across the wait.
Routine treeChop::ChopItDown(int index, std::shared_ptr<TerrainData> data, Vector3 treePosition) {
    co_await Seconds(kFellSeconds);
    // The list is this component's copy; a terrain changed by someone else meanwhile may no longer
    // have the tree at that place.
    if (index < 0 || static_cast<std::size_t>(index) >= TreeInstances.size()) {
        Log("treeChop: tree " + std::to_string(index) + " is no longer on the terrain; nothing is felled");
        co_return;
    }
    // Later trees move down one place: felling index 2 of five leaves four, and the former index 3
    // becomes 2. Both lists have to shift together, hence the write-back that follows.
    TreeInstances.erase(TreeInstances.begin() + index);
    data->treeInstances = TreeInstances;
    // Writing back an empty block of heights tells the terrain that it has changed.
    data->SetHeights(0, 0, data->GetHeights(0, 0, 0, 0));
    // The active terrain is fetched again because it may have changed or gone during the wait.
    if (Terrain* terrain = Terrain::activeTerrain()) RemoveTrunkCollider(*terrain, treePosition);
    if (FallingTreePrefab) {
        SceneObject* falling = Instantiate(*FallingTreePrefab, treePosition, Quaternion(1, 0, 0, 0));
        falling->SetActive(true);
    } else {
        Log("treeChop: no FallingTreePrefab; the tree just vanishes");
    }
}

void treeChop::RemoveTrunkCollider(Terrain& terrain, Vector3 treePosition) {
    const Transform& ground = terrain.transform();
    for (CapsuleCollider* trunk : terrain.gameObject().GetComponents<CapsuleCollider>()) {
        // Trunks switched off by earlier fellings are passed over; otherwise one of them could
        // match first and leave the new tree's collider standing.
        if (!trunk->enabled()) continue;
        const Vector3 base = ground.TransformPoint(trunk->center());
        // Heights are zeroed since a capsule's centre lies above the tree's foot: a trunk centre
        // at (10.5, 6, 5) is 0.5 m from a tree at (10, 3, 5) and matches.
        if (glm::distance(Vector3(base.x, 0, base.z), Vector3(treePosition.x, 0, treePosition.z)) <=
            kTrunkMatchMetres) {
            trunk->SetEnabled(false);
            return;
        }
    }
}

void treeChop::treeChopSound() {
    if (chopSounds.empty()) {
        Log("treeChop: no chop sounds; the axe bites silently");
        return;
    }
    // Each hit gets an object of its own, so the sound plays at the chopped spot and a new hit
    // does not cut off the last one.
    SceneObject* sound = &gameObject().runtime().CreateObject("Audio");
    sound->transform().SetPosition(choppingPoint);
    auto* source = sound->AddComponent<AudioSource>();
    const auto& clip =
        chopSounds[static_cast<std::size_t>(Random::Range(0, static_cast<int>(chopSounds.size())))];
    source->clip = clip;
    source->Play();
    // The object lives as long as its clip; an empty entry in the list gives a delay of 0.
    Destroy(sound, clip ? clip->length() : 0.0f);
}

}  // namespace hh
