/*
 * Switches a list of objects on or off once, at start, by comparing the level manager's level with
 * a range.
 */
#include "game/gameplay/ShowForLevels.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

void ShowForLevels::Describe(TypeInfo<ShowForLevels>& t) {
    t.Field("GM", &ShowForLevels::GM)
        .Field("fromLevel", &ShowForLevels::fromLevel)
        .Field("toLevel", &ShowForLevels::toLevel)
        .Field("objects", &ShowForLevels::objects);
}

void ShowForLevels::Start() {
    auto* levelManager = GM->GetComponent<ScriptManager>();
    if (!levelManager) throw MissingReference("\"" + GM->name + "\" carries no ScriptManager");
    // Both ends count: a range of 4 to 6 shows the objects at 4, 5 and 6. Outside it they are
    // actively hidden, whatever state the scene gave them.
    const bool shown = levelManager->level >= fromLevel && levelManager->level <= toLevel;
    for (const auto& object : objects)
        if (object) object->SetActive(shown);
}

}  // namespace hh
