#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class TypeInfo;
class SceneObject;
class UIButton;
class AudioSource;

// The main menu's buttons: play (through level select), the third-person adventure, the music on
// and off, the developer's and the game's store pages, and quit (through the one QuitApp). Its own object
// carries the AudioSource of the tap sound; the music is the AudioSource of the object named "SoundManager",
// which must stand in the scene when the menu starts. The look of the buttons, panels and the
// loading picture is the scene's.
class MainMenuManager : public Component {
public:
    static void Describe(TypeInfo<MainMenuManager>& t);

    static constexpr float kLevelSelectDelaySeconds = 3;
    static constexpr float kAdventureDelaySeconds = 0.5f;
    static constexpr const char* kAdventureScene = "Adventure";

    Ref<UIButton> soundBtn;  // shown while the music plays; pressing it turns the music off
    Ref<UIButton> muteBtn;   // shown while the music is off; pressing it turns the music on
    Ref<SceneObject> loadingImg;
    Ref<SceneObject> mainMenuPanel;
    Ref<SceneObject> SoundMgr;  // found by name when the component starts
    Ref<AudioSource> tapSound;  // the AudioSource on its own object

    void Start() override;

    void PlayGame();
    // Straight to the adventure scene, which has no levels to choose: the tap, the loading
    // picture and the scene loaded a moment later.
    void PlayAdventure();
    void ExitApp();
    void More();
    void RateUs();
    // `isMute` true turns the music on, false off: the scene binds soundBtn with false and
    // muteBtn with true. Not stored; the next entry of the menu shows what the scene shows.
    void ToggleSound(bool isMute);
    // Waits `time` seconds of game time, then loads level select and waits for it.
    Routine AsynchornousLoading(float time);

private:
    Routine LoadAdventure();
};

}  // namespace hh
