/*
 * Spawns enemies from a template in timed waves, using routines that all begin in Start and run
 * side by side. GenerateObjects walks the spawn points one after another, while each
 * WaitForNextStreak sleeps through its own delay and then spawns a whole wave at once. Both create
 * through Spawn and activate through Release, and report wiring faults through ReportOnce.
 */
#include "game/gameplay/GenerateEnemies.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "kits/fps/CombatAI.h"

namespace hh {

void GenerateEnemies::Describe(TypeInfo<GenerateEnemies>& t) {
    t.Field("spawnPoints", &GenerateEnemies::spawnPoints)
        .Field("ObjectToGenerate", &GenerateEnemies::ObjectToGenerate)
        .Field("secondSpawn", &GenerateEnemies::secondSpawn)
        .Field("totalStreak", &GenerateEnemies::totalStreak)
        .Field("timeforNext", &GenerateEnemies::timeforNext)
        .Field("canHunt", &GenerateEnemies::canHunt);
}

void GenerateEnemies::Start() {
    StartRoutine(GenerateObjects());
    // All timers start now: the later waves come at timeforNext, 2 × timeforNext, ...
    for (int k = 1; k <= totalStreak; ++k)
        StartRoutine(WaitForNextStreak(static_cast<float>(k) * timeforNext));
}

Routine GenerateEnemies::GenerateObjects() {
    // By index: the list may be changed by the scene while this routine waits.
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        // Held as a Ref across the wait and tested again after it, since the enemy may be gone by
        // then.
        Ref<SceneObject> enemy;
        if (Transform* point = spawnPoints[i].Get()) {
            enemy = Spawn(point->position());
        } else {
            ReportOnce(reportedNoPoint_, "GenerateEnemies: spawn point " + std::to_string(i) + " of \"" +
                                             gameObject().Path() + "\" is not set; no enemy comes there");
        }
        // An unset point keeps its half second, so the points after it keep their times.
        co_await Seconds(0.5f);
        if (enemy) Release(*enemy);
    }
}

Routine GenerateEnemies::WaitForNextStreak(float delay) {
    co_await Seconds(delay);
    if (!secondSpawn) {
        ReportOnce(reportedNoSecondSpawn_, "GenerateEnemies: \"" + gameObject().Path() +
                                               "\" has no secondSpawn; its later waves are skipped");
        co_return;
    }
    // Read after the delay, so a secondSpawn that has moved meanwhile counts where it stands now.
    // The spawn points serve only as a count here, and unset ones count too.
    const Vector3 position = secondSpawn->transform().position();
    for (std::size_t i = 0; i < spawnPoints.size(); ++i) {
        if (SceneObject* enemy = Spawn(position)) Release(*enemy);
    }
}

SceneObject* GenerateEnemies::Spawn(Vector3 position) {
    if (!ObjectToGenerate) {
        ReportOnce(reportedNoTemplate_, "GenerateEnemies: \"" + gameObject().Path() +
                                            "\" has no ObjectToGenerate; no enemies come");
        return nullptr;
    }
    // The quaternion takes w first, so this is the identity rotation.
    return Instantiate(*ObjectToGenerate, position, Quaternion(1, 0, 0, 0));
}

void GenerateEnemies::Release(SceneObject& enemy) {
    enemy.SetActive(true);
    // Without canHunt, huntPlayer keeps the template's value; it is not switched off.
    if (!canHunt) return;
    if (auto* ai = enemy.GetComponent<CombatAI>()) {
        ai->huntPlayer = true;
    } else {
        ReportOnce(reportedNoAI_, "GenerateEnemies: the enemy \"" + enemy.name +
                                      "\" has no CombatAI; it cannot hunt the player");
    }
}

// The flag belongs to the kind of fault, not to the text: with points 1 and 3 unset, only point 1
// is named.
void GenerateEnemies::ReportOnce(bool& reported, const std::string& line) {
    if (reported) return;
    reported = true;
    Log(line);
}

}  // namespace hh
