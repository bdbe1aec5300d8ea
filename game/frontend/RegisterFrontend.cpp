#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/frontend/LevelSelectManager.h"
#include "game/frontend/LoadingNeighbourWalk.h"
#include "game/frontend/LoadingTimer.h"
#include "game/frontend/LockBadge.h"
#include "game/frontend/LogoAnim.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/PolicyBtnScript.h"
#include "game/frontend/QuitApp.h"
#include "game/frontend/SliderMenu.h"
#include "game/frontend/SoundManager.h"

namespace hh {

void RegisterFrontend(TypeRegistry& registry) {
    registry.Add<SoundManager>("SoundManager");
    registry.Add<QuitApp>("QuitApp");
    registry.Add<MainMenuManager>("MainMenuManager");
    registry.Add<PolicyBtnScript>("PolicyBtnScript");
    registry.Add<LevelSelectManager>("LevelSelectManager");
    registry.Add<SliderMenu>("SliderMenu");
    registry.Add<LogoAnim>("LogoAnim");
    registry.Add<LoadingTimer>("LoadingTimer");
    registry.Add<LoadingNeighbourWalk>("LoadingNeighbourWalk");
    registry.Add<LockBadge>("LockBadge");
}

}  // namespace hh
