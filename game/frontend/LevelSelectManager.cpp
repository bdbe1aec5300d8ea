#include "game/frontend/LevelSelectManager.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UIButton.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/FrontendSteps.h"

namespace hh {

void LevelSelectManager::Describe(TypeInfo<LevelSelectManager>& t) {
    t.Field("levelBtns", &LevelSelectManager::levelBtns)
        .Field("loadingImage", &LevelSelectManager::loadingImage)
        .Field("watchVideoPopup", &LevelSelectManager::watchVideoPopup)
        .Field("popUPObject", &LevelSelectManager::popUPObject)
        .Field("tapSound", &LevelSelectManager::tapSound)
        .Field("isLevelSelect", &LevelSelectManager::isLevelSelect)
        .Field("SliderObj", &LevelSelectManager::SliderObj)
        .Static("currentLevel", &LevelSelectManager::currentLevel)
        .Op("SelectLevel", &LevelSelectManager::SelectLevel)
        .Op("BackToMain", &LevelSelectManager::BackToMain)
        .Op("CloseNow", &LevelSelectManager::CloseNow)
        .Op("WatchVideo", &LevelSelectManager::WatchVideo)
        .Op("SetLevelLocks", &LevelSelectManager::SetLevelLocks)
        .OnReset(&LevelSelectManager::ResetStatics);
}

void LevelSelectManager::ResetStatics() {
    currentLevel = 0;
}

void LevelSelectManager::Awake() {
    Time::timeScale = 1;
    tapSound = GetComponent<AudioSource>();
    if (isLevelSelect) SetLevelLocks();
    StartRoutine(_wait());
}

Routine LevelSelectManager::_wait() {
    // The strip starts only once the tags are set.
    co_await Seconds(kStripDelaySeconds);
    SliderObj->SetActive(true);
}

void LevelSelectManager::SetLevelLocks() {
    const int unlocked = Prefs::GetInt("UnlockedLevels", 1);
    Log(std::to_string(unlocked) + "  ...");
    const int wanted = std::clamp(unlocked, 0, kLevelCount);
    const int buttons = static_cast<int>(levelBtns.size());
    if (buttons < wanted)
        Log("LevelSelectManager: " + std::to_string(wanted) + " levels are unlocked but there are only " +
            std::to_string(buttons) + " level buttons; those are unlocked");
    for (int i = 0; i < std::min(wanted, buttons); ++i)
        if (const Ref<UIButton>& button = levelBtns[static_cast<std::size_t>(i)])
            button->gameObject().tag = "Untagged";
}

void LevelSelectManager::SelectLevel(int levelNo) {
    if (levelNo < 1 || levelNo > kLevelCount) {
        Log("LevelSelectManager: there is no level " + std::to_string(levelNo) + " to choose (1 to " +
            std::to_string(kLevelCount) + "); nothing loads");
        return;
    }
    if (frontend::AdsAllowed()) AdsManager::Instance->HideBanner();
    tapSound->Play();
    Prefs::SetInt("level", levelNo);
    Prefs::Save();
    currentLevel = levelNo;
    loadingImage->SetActive(true);
    StartRoutine(AsynchornousLoading(kLoadDelaySeconds, levelNo == 1 ? kLevelOneScene : kHouseScene));
    if (frontend::AdsAllowed()) AdsManager::Instance->ShowInterstitial(AdScene::Loading2);
}

Routine LevelSelectManager::AsynchornousLoading(float time, int level) {
    co_await Seconds(time);
    // Not awaited: the loading picture stays up until the level replaces this scene.
    SceneManager::LoadSceneAsync(level);
}

void LevelSelectManager::BackToMain() {
    tapSound->Play();
    SceneManager::LoadScene("MainMenu");
}

void LevelSelectManager::CloseNow() {
    tapSound->Play();
    if (watchVideoPopup->activeSelf())
        watchVideoPopup->SetActive(false);
    else
        popUPObject->SetActive(false);
}

}  // namespace hh
