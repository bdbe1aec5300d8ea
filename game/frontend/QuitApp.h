#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;

// The quit dialogue and the device's back key (Escape), one for the whole run. The first QuitApp
// to start becomes `instance` and keeps its object across scene loads, so the dialogue `ExitPopup`
// must live under that object; a later copy removes its own object when it starts.
//
// Two releases of the back key within 0.3 s of game time, counted from the first, open the
// dialogue and stop game time; one release does nothing visible. While time stands still the
// reset of the count waits too, so a first press made during a pause is remembered and the next
// one opens the dialogue. "No" (ExitNo) closes it and sets time going; "Yes" (ExitYes) quits.
class QuitApp : public Component {
public:
    static void Describe(TypeInfo<QuitApp>& t);

    static constexpr float kDoublePressSeconds = 0.3f;

    // The live dialogue; empty until the first one starts, and never cleared by the game.
    static inline Ref<QuitApp> instance;
    static void ResetStatics();

    int exitCount = 0;  // back-key releases within the current double-press window
    Ref<SceneObject> ExitPopup;

    void Start() override;
    void Update() override;

    // Shows the dialogue, forgets the presses counted and asks for the exit advertisement.
    void ShowQuitPanel();
    void ExitYes();
    void ExitNo();
    // For a scene button; nothing calls it.
    void ChangeToGamePlay();
    // The end of the double-press window, run as a scheduled call.
    void disableDoubleClick();
};

}  // namespace hh
