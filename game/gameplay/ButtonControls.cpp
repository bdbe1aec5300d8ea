/*
 * Turns interface clicks into panel switches, clock changes and scene loads. The handlers are
 * registered by name as operations and share no state beyond the panels and the global time scale:
 * pausing sets it to 0, while OK, resume, restart and next level set it to 1. Whatever has to
 * happen later (giving the mouse look back, loading a scene) runs as a routine that waits in game
 * time, so the clock must be running for it to finish.
 */
#include "game/gameplay/ButtonControls.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "game/ads/AdsManager.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/fps/MouseLook.h"

namespace hh {

void ButtonControls::Describe(TypeInfo<ButtonControls>& t) {
    t.Field("pauseContainer", &ButtonControls::pauseContainer)
        .Field("gameUIContainer", &ButtonControls::gameUIContainer)
        .Field("loadingImage", &ButtonControls::loadingImage)
        .Field("objectiveContainer", &ButtonControls::objectiveContainer)
        .Field("bg", &ButtonControls::bg)
        .Field("map", &ButtonControls::map)
        .Field("joystick", &ButtonControls::joystick)
        .Field("gameManager", &ButtonControls::gameManager)
        .Field("level10Object", &ButtonControls::level10Object)
        .Field("fpsCam", &ButtonControls::fpsCam)
        .Field("GamePanel", &ButtonControls::GamePanel)
        .Field("isDriveLevel", &ButtonControls::isDriveLevel)
        .Op("OkPressed", &ButtonControls::OkPressed)
        .Op("TogglePauseScreen", &ButtonControls::TogglePauseScreen)
        .Op("Restart", &ButtonControls::Restart)
        .Op("NextLevel", &ButtonControls::NextLevel)
        .Op("LoadMenu", &ButtonControls::LoadMenu);
}

void ButtonControls::Start() {
    Screen::SetResolution(kResolutionWidth, kResolutionHeight, true);
    // A driving level is let off this check, and OkPressed copes with a missing manager by
    // skipping StartLevel.
    if (!isDriveLevel && !(gameManager && gameManager->GetComponent<ScriptManager>()))
        Log("ButtonControls: gameManager carries no ScriptManager; OK will not start the level");
}

void ButtonControls::OkPressed() {
    objectiveContainer->SetActive(false);
    gameUIContainer->SetActive(true);
    Time::timeScale = 1;
    bg->SetActive(false);

    // Without a level manager (reported at start) the minimap shows as in any ordinary level.
    ScriptManager* levelManager = gameManager ? gameManager->GetComponent<ScriptManager>() : nullptr;
    if (!levelManager || levelManager->level != kLevelWithoutMap) map->SetActive(true);
    joystick->SetActive(true);
    if (levelManager) levelManager->StartLevel();
}

void ButtonControls::TogglePauseScreen(bool isPaused) {
    Log(isPaused ? "True" : "False");

    if (isPaused) {
        Time::timeScale = 0;
        if (fpsCam) SetMouseLook(false);
        // A stored "ShowAds" of 1 suppresses the ad; a missing key reads as 0 and lets it show.
        if (AdsManager::Instance && Prefs::GetInt("ShowAds", 0) != 1)
            AdsManager::Instance->ShowInterstitial(AdScene::Pause);
    } else {
        // The look comes back late rather than at once. Pausing goes the other way and switches it
        // off immediately.
        if (fpsCam) StartRoutine(WaitForCamLook());
        Time::timeScale = 1;
    }

    if (!isDriveLevel) {
        // The level sound is silent while paused.
        if (SceneObject* levelManagerObject = SceneObject::Find("GameManager")) {
            if (auto* sound = levelManagerObject->GetComponent<AudioSource>()) sound->SetEnabled(!isPaused);
        }
        bg->SetActive(isPaused);
        joystick->SetActive(!isPaused);
    }

    pauseContainer->SetActive(isPaused);
    gameUIContainer->SetActive(!isPaused);
    map->SetActive(!isPaused);
}

// Pausing again within the half second freezes this wait too, since it counts game time. `fpsCam`
// is tested again afterwards because it may have gone in the meantime.
Routine ButtonControls::WaitForCamLook() {
    co_await Seconds(kCamLookDelaySeconds);
    if (fpsCam) SetMouseLook(true);
}

void ButtonControls::SetMouseLook(bool on) {
    if (auto* look = fpsCam->GetComponent<MouseLook>()) {
        look->SetEnabled(on);
    } else {
        Log("ButtonControls: fpsCam \"" + fpsCam->name + "\" has no MouseLook; the camera is left alone");
    }
}

void ButtonControls::Restart() {
    // Has to be 1 before the routine waits: restarting from the pause panel with the clock at 0
    // would leave the loading image up for good.
    Time::timeScale = 1;
    GamePanel->SetActive(false);
    loadingImage->SetActive(true);
    StartRoutine(AsynchornousLoading(kLoadDelaySeconds, SceneManager::GetActiveScene().buildIndex));
}

void ButtonControls::NextLevel() {
    Time::timeScale = 1;
    GamePanel->SetActive(false);
    loadingImage->SetActive(true);
    StartRoutine(AsynchornousLoading(kLoadDelaySeconds, kNextLevelBuildIndex));
}

// Waits first, then asks for the scene and yields once a frame until the load reports done.
Routine ButtonControls::AsynchornousLoading(float time, int SceneIndex) {
    co_await Seconds(time);
    // A position outside the build list is reported by the scene manager, whose operation is then
    // done at once.
    AsyncOperationPtr load = SceneManager::LoadSceneAsync(SceneIndex);
    while (!load->isDone()) co_await NextFrame();
}

void ButtonControls::LoadMenu() {
    // The music object is kept across scene loads, so it can be found by name from a level. If
    // there is none, the menu is loaded without touching the music.
    if (SceneObject* music = SceneObject::Find("SoundManager")) {
        if (auto* source = music->GetComponent<AudioSource>()) source->Play();
    }
    SceneManager::LoadScene("MainMenu");
}

}  // namespace hh
