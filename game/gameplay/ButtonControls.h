#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;

// The click handlers of the gameplay interface: the objective panel's OK (which starts the level
// through the ScriptManager on `gameManager`), pause and resume, restart, next level and back to
// the main menu. Restart and next level show `loadingImage` and load their scene five seconds of
// game time later; the menu loads at once. Sets the screen to 1280 × 720 full screen when it starts.
//
// Panels it switches: Objective (`objectiveContainer`, `bg`) → OK → Playing (`gameUIContainer`,
// `joystick`, `map` except in level 7) ⇄ pause/resume ⇄ Paused (`pauseContainer`, `bg`), and from
// Playing or a result panel to Loading (`loadingImage`). On a driving level (`isDriveLevel`) the
// pause leaves the level sound, `bg` and `joystick` alone.
//
// Keep it outside `GamePanel`: hiding that panel must not end the loading routine.
class ButtonControls : public Component {
public:
    static void Describe(TypeInfo<ButtonControls>& t);

    static constexpr int kResolutionWidth = 1280;
    static constexpr int kResolutionHeight = 720;
    static constexpr float kLoadDelaySeconds = 5;
    static constexpr float kCamLookDelaySeconds = 0.5f;
    // The level whose minimap stays hidden when its objective is confirmed.
    static constexpr int kLevelWithoutMap = 7;
    // The build position next level loads, whatever the level.
    static constexpr int kNextLevelBuildIndex = 1;

    Ref<SceneObject> pauseContainer;
    Ref<SceneObject> gameUIContainer;
    Ref<SceneObject> loadingImage;
    Ref<SceneObject> objectiveContainer;
    Ref<SceneObject> bg;  // the overlay behind the objective and pause panels
    Ref<SceneObject> map;
    Ref<SceneObject> joystick;
    Ref<SceneObject> gameManager;  // "GameManager", carrying the ScriptManager
    Ref<SceneObject> level10Object;
    Ref<SceneObject> fpsCam;     // may be empty; carries the kit's MouseLook
    Ref<SceneObject> GamePanel;  // hidden when a scene load begins
    bool isDriveLevel = false;

    void Start() override;

    void OkPressed();
    void TogglePauseScreen(bool isPaused);
    void Restart();
    void NextLevel();
    void LoadMenu();

private:
    Routine WaitForCamLook();
    Routine AsynchornousLoading(float time, int SceneIndex);
    void SetMouseLook(bool on);
};

}  // namespace hh
