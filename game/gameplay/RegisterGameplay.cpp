/*
 * Enters the gameplay components into the type registry, pairing each C++ class with a text name.
 * It is one function of plain calls, with no state of its own and no branches, so the set of
 * registered types is the same on each run. The registry is the caller's and is only borrowed for
 * the length of the call. Each name repeats the spelling of its class exactly, including irregular
 * capitals.
 */
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/gameplay/AdventureCamera.h"
#include "game/gameplay/AdventureEnding.h"
#include "game/gameplay/BhandCovering.h"
#include "game/gameplay/BulletScript.h"
#include "game/gameplay/ButtonControls.h"
#include "game/gameplay/CarControl.h"
#include "game/gameplay/CharacterControl.h"
#include "game/gameplay/ChaseFeedback.h"
#include "game/gameplay/CrossHair.h"
#include "game/gameplay/DestinationReached.h"
#include "game/gameplay/DoorController.h"
#include "game/gameplay/DoorHint.h"
#include "game/gameplay/DoorSound.h"
#include "game/gameplay/EndPointCollision.h"
#include "game/gameplay/FlightScript.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/GenerateEnemies.h"
#include "game/gameplay/GirlFriendController.h"
#include "game/gameplay/HideBtn.h"
#include "game/gameplay/HideRayCast.h"
#include "game/gameplay/NeighbourController.h"
#include "game/gameplay/NeighbourHit.h"
#include "game/gameplay/OnFootControls.h"
#include "game/gameplay/PLayerHiding.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/RootMotionMover.h"
#include "game/gameplay/RotatorMovement.h"
#include "game/gameplay/RunOver.h"
#include "game/gameplay/ScriptManager.h"
#include "game/gameplay/SetHints.h"
#include "game/gameplay/ShowForLevels.h"
#include "game/gameplay/UserButtonInteraction.h"
#include "game/gameplay/UserIndication.h"
#include "game/gameplay/glassBreaker.h"
#include "game/gameplay/lookAt.h"
#include "game/gameplay/treeChop.h"

namespace hh {

// A new gameplay component needs two edits here: its header among the includes, because Add is
// instantiated with the class itself, and a line in this list. Leaving out the line still
// compiles, so the compiler gives no reminder.
void RegisterGameplay(TypeRegistry& registry) {
    registry.Add<CharacterControl>("CharacterControl");
    registry.Add<GameSettings>("GameSettings");
    registry.Add<RotatorMovement>("RotatorMovement");
    registry.Add<DoorController>("DoorController");
    registry.Add<DoorSound>("DoorSound");
    // The text is not checked against the class by the compiler. Renaming the class alone would
    // leave the old name registered, and correcting the capital L in the text alone would make the
    // two differ.
    registry.Add<PLayerHiding>("PLayerHiding");
    registry.Add<ChaseFeedback>("ChaseFeedback");
    registry.Add<HideBtn>("HideBtn");
    registry.Add<HideRayCast>("HideRayCast");
    // RotatorMovement and ShowForLevels fetch this component from their GM object, while SetHints
    // searches the scene for it.
    registry.Add<ScriptManager>("ScriptManager");
    registry.Add<NeighbourController>("NeighbourController");
    registry.Add<NeighbourHit>("NeighbourHit");
    registry.Add<DestinationReached>("DestinationReached");
    registry.Add<EndPointCollision>("EndPointCollision");
    registry.Add<SetHints>("SetHints");
    registry.Add<UserIndication>("UserIndication");
    registry.Add<DoorHint>("DoorHint");
    registry.Add<UserButtonInteraction>("UserButtonInteraction");
    registry.Add<BhandCovering>("BhandCovering");
    registry.Add<glassBreaker>("glassBreaker");
    registry.Add<lookAt>("lookAt");
    registry.Add<GenerateEnemies>("GenerateEnemies");
    registry.Add<PoolManager>("PoolManager");
    registry.Add<BulletScript>("BulletScript");
    registry.Add<ButtonControls>("ButtonControls");
    registry.Add<CrossHair>("CrossHair");
    registry.Add<CarControl>("CarControl");
    registry.Add<FlightScript>("FlightScript");
    registry.Add<treeChop>("treeChop");
    registry.Add<RootMotionMover>("RootMotionMover");
    registry.Add<AdventureCamera>("AdventureCamera");
    registry.Add<AdventureEnding>("AdventureEnding");
    registry.Add<OnFootControls>("OnFootControls");
    registry.Add<RunOver>("RunOver");
    registry.Add<GirlFriendController>("GirlFriendController");
    registry.Add<ShowForLevels>("ShowForLevels");
}

}  // namespace hh
