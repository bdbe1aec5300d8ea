/*
 * Plays one fixed sequence on game time. Start fetches the sibling components, sets the stage and
 * launches a single routine, which does everything that is timed. The typing itself runs in
 * routines started on the AnimateText, beside that one.
 */
#include "game/cutscenes/CallCutScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/ScriptManager.h"

namespace hh {

void CallCutScene::Describe(TypeInfo<CallCutScene>& t) {
    t.Field("objsToTurnOff", &CallCutScene::objsToTurnOff)
        .Field("duplicateChacha", &CallCutScene::duplicateChacha)
        .Field("callUI", &CallCutScene::callUI)
        .Field("GM", &CallCutScene::GM)
        .Field("cam", &CallCutScene::cam)
        .Field("mobileLight", &CallCutScene::mobileLight)
        .Field("mobileScreen", &CallCutScene::mobileScreen)
        .Field("convText", &CallCutScene::convText)
        .Field("animText", &CallCutScene::animText)
        .Field("myAudio", &CallCutScene::myAudio)
        .Field("conversation", &CallCutScene::conversation);
}

void CallCutScene::Start() {
    // Both are fetched before the routine starts, because it uses them without a null check.
    myAudio = GetComponent<AudioSource>();
    animText = GetComponent<AnimateText>();
    for (const auto& object : objsToTurnOff)
        if (object) object->SetActive(false);
    cam->SetActive(true);
    callUI->SetActive(true);
    // Replaces whatever the field held before; the routine types from this copy.
    conversation.assign(kConversation.begin(), kConversation.end());
    StartRoutine(CallCutSceneStart());
}

Routine CallCutScene::CallCutSceneStart() {
    // 0 s: the phone rings and lights up.
    myAudio->Play();
    mobileLight->SetActive(true);
    mobileScreen->SetActive(true);
    co_await Seconds(kFirstLineSeconds);

    // 2.1 s, 7.1 s, 12.1 s: each thought typed over the one before.
    for (std::size_t i = 0; i < conversation.size(); ++i) {
        // The waits add up: 2 + 0.1 = 2.1 s, then 7.1 s and 12.1 s, and 3 s after the last line
        // gives 15.1 s.
        co_await Seconds(i == 0 ? kBeforeFirstLineSeconds : kBetweenLinesSeconds);
        // Started but not awaited, so the time a line takes to type does not lengthen the gap to
        // the next.
        animText->StartRoutine(animText->Animate(conversation[i], convText));
    }
    co_await Seconds(kAfterLastLineSeconds);

    // 15.1 s: he is there.
    callUI->SetActive(false);
    duplicateChacha->SetActive(true);
    cam->transform().LookAt(duplicateChacha->transform());
    auto* levelManager = GM->GetComponent<ScriptManager>();
    if (!levelManager) throw MissingReference("\"" + GM->name + "\" carries no ScriptManager");
    levelManager->LevelComplete();
}

}  // namespace hh
