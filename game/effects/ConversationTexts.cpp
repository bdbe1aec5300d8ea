/*
 * Plays a conversation as one routine, from locking the player to completing the level or handing
 * control back. Start looks up the AnimateText before launching ShowText, which relies on it.
 * Lines are only started here: the typing runs as separate routines on that component, and
 * ShowText paces itself by timed waits without asking whether a line is done. The isCutScene and
 * canComplete flags are tested independently, so either ending can follow in both modes.
 */
#include "game/effects/ConversationTexts.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIGroup.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"

namespace hh {

namespace {

void LockPlayer(bool locked) {
    if (auto* controller = PlayerController::Instance()) controller->SetMovementLock(locked);
}

}  // namespace

void ConversationTexts::Describe(TypeInfo<ConversationTexts>& t) {
    t.Field("cutSceneWait", &ConversationTexts::cutSceneWait)
        .Field("WaitBetweenTexts", &ConversationTexts::WaitBetweenTexts)
        .Field("ObjToDisable", &ConversationTexts::ObjToDisable)
        .Field("ConversationPanel", &ConversationTexts::ConversationPanel)
        .Field("Gm", &ConversationTexts::Gm)
        .Field("conversation", &ConversationTexts::conversation)
        .Field("convText", &ConversationTexts::convText)
        .Field("animText", &ConversationTexts::animText)
        .Field("canComplete", &ConversationTexts::canComplete)
        .Field("isCutScene", &ConversationTexts::isCutScene)
        .Field("MapObject", &ConversationTexts::MapObject)
        .Field("CutScenePlayerAnimator", &ConversationTexts::CutScenePlayerAnimator)
        .Field("AnimBool", &ConversationTexts::AnimBool);
}

void ConversationTexts::Start() {
    LockPlayer(true);
    if (CutScenePlayerAnimator) CutScenePlayerAnimator->SetTrigger(AnimBool);
    animText = GetComponent<AnimateText>();
    StartRoutine(ShowText());
}

Routine ConversationTexts::ShowText() {
    for (const auto& object : ObjToDisable)
        if (object) object->SetActive(false);
    if (isCutScene) SetMapAlpha(0);
    co_await Seconds(cutSceneWait);

    convText->text.clear();
    ConversationPanel->SetActive(true);
    // By index: the list may be changed from data during a wait.
    for (std::size_t i = 0; i < conversation.size(); ++i) {
        animText->DoTypeLetters(conversation[i], convText, false);
        // The default 6 s leaves room for at most 109 units at 0.055 s each; a longer line is
        // still typing when the next begins. With the default waits, three lines hide the panel
        // after 5 + 3 * 6 = 23 s.
        co_await Seconds(WaitBetweenTexts);
    }
    ConversationPanel->SetActive(false);

    if (isCutScene) {
        SetMapAlpha(1);
        // Ends the routines of this object's components, this one included, once it returns to
        // the scheduler; the rest of this step still runs.
        gameObject().SetActive(false);
    }

    if (canComplete) {
        auto* manager = Gm->GetComponent<ScriptManager>();
        if (!manager) throw MissingReference("Gm \"" + Gm->name + "\" carries no ScriptManager");
        if (manager->killCount >= manager->totalKillCount) manager->LevelComplete();
    } else {
        LockPlayer(false);
        // Activates every non-empty entry, even one that was already inactive before the dialogue
        // hid the list.
        for (const auto& object : ObjToDisable)
            if (object) object->SetActive(true);
    }
}

void ConversationTexts::SetMapAlpha(float alpha) {
    auto* group = MapObject->GetComponent<UIGroup>();
    if (!group) throw MissingReference("MapObject \"" + MapObject->name + "\" carries no UIGroup");
    group->alpha = alpha;
}

}  // namespace hh
