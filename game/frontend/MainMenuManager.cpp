#include "game/frontend/MainMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/UIButton.h"
#include "game/frontend/FrontendSteps.h"
#include "game/frontend/QuitApp.h"

namespace hh {

void MainMenuManager::Describe(TypeInfo<MainMenuManager>& t) {
    t.Field("soundBtn", &MainMenuManager::soundBtn)
        .Field("muteBtn", &MainMenuManager::muteBtn)
        .Field("loadingImg", &MainMenuManager::loadingImg)
        .Field("mainMenuPanel", &MainMenuManager::mainMenuPanel)
        .Field("SoundMgr", &MainMenuManager::SoundMgr)
        .Field("tapSound", &MainMenuManager::tapSound)
        .Op("PlayGame", &MainMenuManager::PlayGame)
        .Op("PlayAdventure", &MainMenuManager::PlayAdventure)
        .Op("ExitApp", &MainMenuManager::ExitApp)
        .Op("More", &MainMenuManager::More)
        .Op("RateUs", &MainMenuManager::RateUs)
        .Op("ToggleSound", &MainMenuManager::ToggleSound);
}

void MainMenuManager::Start() {
    // A level or the quit dialogue may have left time stopped.
    Time::timeScale = 1;
    SoundMgr = SceneObject::Find("SoundManager");
    tapSound = GetComponent<AudioSource>();
}

void MainMenuManager::PlayGame() {
    tapSound->Play();
    mainMenuPanel->SetActive(false);
    loadingImg->SetActive(true);
    StartRoutine(AsynchornousLoading(kLevelSelectDelaySeconds));
}

Routine MainMenuManager::AsynchornousLoading(float time) {
    co_await Seconds(time);
    AsyncOperationPtr load = SceneManager::LoadSceneAsync("LevelSelect");
    while (!load->isDone()) co_await NextFrame();
}

void MainMenuManager::PlayAdventure() {
    tapSound->Play();
    mainMenuPanel->SetActive(false);
    loadingImg->SetActive(true);
    StartRoutine(LoadAdventure());
}

Routine MainMenuManager::LoadAdventure() {
    co_await Seconds(kAdventureDelaySeconds);
    AsyncOperationPtr load = SceneManager::LoadSceneAsync(kAdventureScene);
    while (!load->isDone()) co_await NextFrame();
}

void MainMenuManager::ExitApp() {
    auto* quit = FindObjectOfType<QuitApp>();
    if (!quit) throw MissingReference("no QuitApp in the scene to ask before quitting");
    quit->ShowQuitPanel();
}

void MainMenuManager::More() {
    tapSound->Play();
    Application::OpenWebPage(frontend::WebAddress("developerPage"));
}

void MainMenuManager::RateUs() {
    tapSound->Play();
    Application::OpenWebPage(frontend::WebAddress("storePage"));
}

void MainMenuManager::ToggleSound(bool isMute) {
    Log(isMute ? "True" : "False");
    soundBtn->gameObject().SetActive(isMute);
    muteBtn->gameObject().SetActive(!isMute);
    auto* music = SoundMgr->GetComponent<AudioSource>();
    if (!music) throw MissingReference("\"" + SoundMgr->name + "\" carries no AudioSource for the music");
    if (isMute)
        music->Play();
    else
        music->Stop();
}

}  // namespace hh
