#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Types.h"

namespace hh {

template <class T>
class TypeInfo;
class Transform;

// Releases waves of enemies when it starts. The first wave comes one enemy per spawn point, in
// order, each cloned half a second before it is activated (clone i at 0.5 × i s, active 0.5 s
// later). Then `totalStreak` later waves, the k-th at k × `timeforNext` s, each as many enemies as
// there are spawn points, all at `secondSpawn` in one frame. With `canHunt` every enemy's CombatAI
// hunts the player. The enemies then belong to the scene and the kit's AI; the spawner keeps no
// hold on them. Deactivating the spawner's object calls off the waves still to come.
//
// The enemy template is best kept inactive: a clone of an active one is active from its creation.
class GenerateEnemies : public Component {
public:
    static void Describe(TypeInfo<GenerateEnemies>& t);

    std::vector<Ref<Transform>> spawnPoints;  // first-wave positions; their count sizes every wave
    Ref<SceneObject> ObjectToGenerate;        // the enemy template, carrying a CombatAI
    Ref<SceneObject> secondSpawn;             // where every later wave appears
    int totalStreak = 1;                      // later waves
    float timeforNext = 16;                   // seconds of game time between later waves
    bool canHunt = false;                     // switch on each enemy's `huntPlayer`

    void Start() override;

private:
    Routine GenerateObjects();
    Routine WaitForNextStreak(float delay);

    // A clone of the template at `position`, unrotated and without a parent; null without a template.
    SceneObject* Spawn(Vector3 position);
    void Release(SceneObject& enemy);
    // Logs a fault of the scene's wiring once per spawner and kind.
    void ReportOnce(bool& reported, const std::string& line);

    bool reportedNoTemplate_ = false;
    bool reportedNoPoint_ = false;
    bool reportedNoSecondSpawn_ = false;
    bool reportedNoAI_ = false;
};

}  // namespace hh
