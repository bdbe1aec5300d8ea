/*
 * Runs one routine from start: hide the listed objects, wait, show them, switch itself off.
 */
#include "game/cutscenes/ShowCutSceneScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

void ShowCutSceneScript::Describe(TypeInfo<ShowCutSceneScript>& t) {
    t.Field("CutSceneTime", &ShowCutSceneScript::CutSceneTime)
        .Field("ObjsToEnable", &ShowCutSceneScript::ObjsToEnable);
}

void ShowCutSceneScript::Start() {
    StartRoutine(StartCutScene());
}

Routine ShowCutSceneScript::StartCutScene() {
    for (const auto& object : ObjsToEnable)
        if (object) object->SetActive(false);
    co_await Seconds(CutSceneTime);
    // No earlier state is remembered, so an object that was inactive before the wait is switched
    // on too.
    for (const auto& object : ObjsToEnable)
        if (object) object->SetActive(true);
    gameObject().SetActive(false);
}

}  // namespace hh
