/*
 * Enters the effect components in the type registry, each under a string equal to its class name.
 * The strings are separate literals, so renaming a class does not by itself change its registered
 * name.
 */
#include "engine/core/TypeRegistry.h"
#include "game/RegisterGame.h"
#include "game/effects/AnimateText.h"
#include "game/effects/CaptureScreen.h"
#include "game/effects/CombineMesh.h"
#include "game/effects/CombineMeshes.h"
#include "game/effects/ConversationTexts.h"
#include "game/effects/DecreaseAlpha.h"
#include "game/effects/IncreaseAlpha.h"
#include "game/effects/LightningStrike.h"
#include "game/effects/MyColorTweening.h"
#include "game/effects/MyScreenFade.h"
#include "game/effects/RainShelter.h"
#include "game/effects/ShowcaseCamera.h"
#include "game/effects/ShowcaseTouchInput.h"
#include "game/effects/TouchHandler.h"
#include "game/effects/UpdateRainPosition.h"
#include "game/effects/WheelAlignment_Script.h"
#include "game/effects/myLighteningEffect.h"

namespace hh {

void RegisterEffects(TypeRegistry& registry) {
    registry.Add<MyScreenFade>("MyScreenFade");
    registry.Add<DecreaseAlpha>("DecreaseAlpha");
    registry.Add<IncreaseAlpha>("IncreaseAlpha");
    registry.Add<MyColorTweening>("MyColorTweening");
    registry.Add<AnimateText>("AnimateText");
    registry.Add<ConversationTexts>("ConversationTexts");
    // Both concrete bolts are entered, but not their base LightningBolt, which is abstract and
    // cannot be created.
    registry.Add<myLighteningEffect>("myLighteningEffect");
    registry.Add<LightningStrike>("LightningStrike");
    registry.Add<UpdateRainPosition>("UpdateRainPosition");
    registry.Add<RainShelter>("RainShelter");
    registry.Add<CombineMeshes>("CombineMeshes");
    // SubMeshTriangles, which belongs to this component's work, is a plain struct rather than a
    // component and gets no entry.
    registry.Add<CombineMesh>("CombineMesh");
    registry.Add<CaptureScreen>("CaptureScreen");
    // Its gesture values are static, so they can be read without an instance of this type.
    registry.Add<TouchHandler>("TouchHandler");
    registry.Add<ShowcaseCamera>("ShowcaseCamera");
    registry.Add<ShowcaseTouchInput>("ShowcaseTouchInput");
    registry.Add<WheelAlignment_Script>("WheelAlignment_Script");
}

}  // namespace hh
