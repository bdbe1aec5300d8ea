#pragma once

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"
#include "game/effects/AnimateText.h"

namespace hh {

// A dialogue player. When it starts it locks the player, waits `cutSceneWait`, shows
// `ConversationPanel` and types the lines of `conversation` into `convText` one after another,
// `WaitBetweenTexts` apart (a slow line is typed over by the next). At the end it hides the panel
// and either completes the level through the ScriptManager on `Gm` (when the kills allow it) or
// hands control back: unlocks the player and reactivates `ObjToDisable`. Needs an AnimateText on
// its own object. Runs once, the first time its object is active.
class ConversationTexts : public Component {
public:
    static void Describe(TypeInfo<ConversationTexts>& t);

    float cutSceneWait = 5;      // scaled seconds before the first line
    float WaitBetweenTexts = 6;  // scaled seconds from one line's start to the next, and after the last
    std::vector<Ref<SceneObject>> ObjToDisable;
    Ref<SceneObject> ConversationPanel;
    Ref<SceneObject> Gm;  // the object of the level's ScriptManager
    std::vector<std::string> conversation;
    Ref<UIText> convText;
    Ref<AnimateText> animText;   // the one on this object, taken at start
    bool canComplete = true;     // complete the level at the end, or give control back
    bool isCutScene = false;     // hide the map meanwhile, and deactivate this object at the end
    Ref<SceneObject> MapObject;  // carries a UIGroup whose alpha is set
    Ref<AnimationController> CutScenePlayerAnimator;  // may be empty
    std::string AnimBool;                             // its trigger set at start

    void Start() override;

    // The dialogue itself, started by Start.
    Routine ShowText();

private:
    void SetMapAlpha(float alpha);
};

}  // namespace hh
