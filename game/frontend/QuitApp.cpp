#include "game/frontend/QuitApp.h"

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "game/ads/AdsManager.h"
#include "game/frontend/FrontendSteps.h"

namespace hh {

namespace {
constexpr const char* kResetOp = "disableDoubleClick";
}

void QuitApp::Describe(TypeInfo<QuitApp>& t) {
    t.Field("exitCount", &QuitApp::exitCount)
        .Field("ExitPopup", &QuitApp::ExitPopup)
        .Static("instance", &QuitApp::instance)
        .Op("ShowQuitPanel", &QuitApp::ShowQuitPanel)
        .Op("ExitYes", &QuitApp::ExitYes)
        .Op("ExitNo", &QuitApp::ExitNo)
        .Op("ChangeToGamePlay", &QuitApp::ChangeToGamePlay)
        .Op(kResetOp, &QuitApp::disableDoubleClick)
        .OnReset(&QuitApp::ResetStatics);
}

void QuitApp::ResetStatics() {
    instance = nullptr;
}

void QuitApp::Start() {
    if (instance && instance.Get() != this) {
        Destroy(&gameObject());
        return;
    }
    instance = this;
    KeepAcrossLoads(gameObject());
}

void QuitApp::Update() {
    if (Input::GetKeyUp(KeyCode::Escape)) {
        ++exitCount;
        // The window runs from the first release; later ones do not stretch it.
        if (!IsInvoking(kResetOp)) Invoke(kResetOp, kDoublePressSeconds);
    }
    if (exitCount == 2) {
        ShowQuitPanel();
        CancelInvoke(kResetOp);
        Time::timeScale = 0;
    }
}

void QuitApp::ShowQuitPanel() {
    ExitPopup->SetActive(true);
    exitCount = 0;
    if (frontend::AdsAllowed()) AdsManager::Instance->ShowInterstitial(AdScene::AppExit);
}

void QuitApp::ExitYes() {
    Application::Quit();
}

void QuitApp::ExitNo() {
    Time::timeScale = 1;
    ExitPopup->SetActive(false);
}

void QuitApp::ChangeToGamePlay() {
    SceneManager::LoadScene("GamePlay");
}

void QuitApp::disableDoubleClick() {
    exitCount = 0;
}

}  // namespace hh
