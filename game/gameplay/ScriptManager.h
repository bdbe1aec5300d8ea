#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIText.h"

namespace hh {

class Transform;

// The level manager, one per gameplay scene on the object "GameManager" (which also carries an
// AnimateText for the objective and an AudioSource for the result sounds). At start it picks the
// level from the stored "level", silences the menu music and types the objective; `StartLevel`
// (the objective panel's OK) activates the level's root, puts the player and the neighbour on
// their tagged start points, shows the destinations on the minimap and, from level 4, the torch
// button. `LevelComplete` and `LevelFailed` take the controls away and bring up the result panel,
// its looping sound and the interstitial request; a completion of the highest unlocked level
// raises "UnlockedLevels". What the result panels' buttons do is left to the in-game controls.
class ScriptManager : public Component {
public:
    static void Describe(TypeInfo<ScriptManager>& t);

    static constexpr int kLevelCount = 10;
    static constexpr int kFirstTorchLevel = 4;

    // An item is in the player's hand: the torch cannot be switched. Cleared at every level start.
    static inline bool HoldingItem = false;
    static void ResetStatics();

private:
    std::vector<std::string> Objectives;  // index = level - 1; built at start

public:
    float time = 0;
    bool startTimer = false;
    bool levelcomplete = false;
    bool levelfailed = false;
    std::vector<Ref<SceneObject>> levels;  // one inactive root per level, index = level - 1
    Ref<SceneObject> player;               // PlayerController and an animator with bool "Torch"
    Ref<SceneObject> levelFailedContainer;
    Ref<SceneObject> levelCompleteContainer;
    Ref<SceneObject> gameUIContainer;
    Ref<SceneObject> map;
    Ref<SceneObject> joystick;
    Ref<SceneObject> neighbour;   // inactive until the level starts
    Ref<SceneObject> fadeObject;  // a template carrying a ScreenFade
    Ref<SceneObject> fpsCam;
    Ref<SceneObject> bloodImage;
    Ref<UIText> objectiveText;  // may be empty: no objective is typed
    std::shared_ptr<AudioClip> levelResultSound;
    std::shared_ptr<AudioClip> dieSound;
    Ref<SceneObject> MainDoor;
    int level = 1;
    int killCount = 0;
    int totalKillCount = 0;  // kills needed before the level may complete; 0 for none
    bool isDriveLevel = false;
    bool isDebugging = false;  // play the scene's `level` instead of the stored one

private:
    bool isTorchEnabled = false;

public:
    Ref<SceneObject> TorchObj;
    Ref<SceneObject> TorchBtn;

    void Start() override;

    void StartLevel();
    void LevelComplete();
    void LevelFailed();
    // Switches the torch; with `DisableOnly` it only switches it off.
    void TorchToggle(bool DisableOnly);
    // A one-second fade from black.
    void DoFade();

    [[nodiscard]] bool torchEnabled() const { return isTorchEnabled; }
    [[nodiscard]] const std::vector<std::string>& objectives() const { return Objectives; }

private:
    void SetObjectives();
    void SetDestinations(SceneObject& root);
    void SetStartPosition(SceneObject& main, const Transform& currentSpawn);
    Routine WaitForLevelResultUI(float time, Ref<SceneObject> resultContainer);
    void StopPlayer();
    void SetAudio(std::shared_ptr<AudioClip> clip, bool isLoop);
    void StopBGSound();
    // Brings `level` into 1..10, saying so when it was outside.
    void ClampLevel(const char* source);
};

}  // namespace hh
