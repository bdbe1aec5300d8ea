#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace hh {

class SceneObject;

// A lightning bolt of the storm, on the bolt object itself (which carries a ClipAnimation with
// the clip "lighting", the visible bolt). Two seconds after it starts it strikes: the bolt jumps
// to a random spot ahead of `playerObj`, turned like him, the main light and the spot light flash
// through their clips, and the sky's "_Tint" goes white for a tenth of a second and then back to
// half grey. Strikes come in bursts of ten, 0.1 to 0.3 seconds apart, with 10.4 seconds between
// bursts; all of it on scaled time, so a paused game neither strikes nor ends a flash.
//
// `mainLight` and the bolt need a ClipAnimation; how the spot light flashes is the one thing the
// two kinds of bolt (`myLighteningEffect`, `LightningStrike`) do differently. Nothing calls a bolt:
// the scene places it where there is a storm.
class LightningBolt : public Component {
public:
    static constexpr float kFirstStrikeSeconds = 2;
    static constexpr int kStrikesPerBurst = 10;
    static constexpr float kBurstPauseSeconds = 10.4f;
    static constexpr float kMinStrikeGapSeconds = 0.1f;
    static constexpr float kMaxStrikeGapSeconds = 0.3f;
    static constexpr float kSkyFlashSeconds = 0.1f;
    static constexpr Color kSkyFlashTint{1, 1, 1, 1};
    static constexpr Color kSkyDimTint{0.5f, 0.5f, 0.5f, 1};

    Ref<SceneObject> playerObj;    // anchors every strike: his position, forward and right
    Ref<SceneObject> mainLight;    // with a ClipAnimation holding "light_intensity"
    Ref<SceneObject> mySpotLight;  // a second light with a ClipAnimation
    float minY = 0, maxY = 0;      // metres above the player
    float minZ = 0, maxZ = 0;      // metres along his forward
    float minX = 0, maxX = 0;      // metres along his right

    void Start() override;
    void Update() override;

    // One strike: places the bolt, flashes the lights and the sky, and times the next strike.
    void CreateNewLighting();

    [[nodiscard]] float secondsToNextStrike() const { return nextStrikeTimer; }
    [[nodiscard]] int strikesLeftInBurst() const { return flashTime; }

protected:
    template <class T>
    static void DescribeBolt(TypeInfo<T>& t) {
        t.Field("playerObj", &T::playerObj)
            .Field("mainLight", &T::mainLight)
            .Field("mySpotLight", &T::mySpotLight)
            .Field("minY", &T::minY)
            .Field("maxY", &T::maxY)
            .Field("minZ", &T::minZ)
            .Field("maxZ", &T::maxZ)
            .Field("minX", &T::minX)
            .Field("maxX", &T::maxX)
            .Field("nextStrikeTimer", &T::nextStrikeTimer)
            .Field("skyboxLightTimer", &T::skyboxLightTimer)
            .Field("flashTime", &T::flashTime)
            .Op("CreateNewLighting", &T::CreateNewLighting);
    }

    // Rewinds and plays `clip` on the ClipAnimation of `light` (which must have one).
    static void Flash(SceneObject& light, const char* clip);

private:
    virtual void FlashSpotLight() = 0;

protected:
    float nextStrikeTimer = 0;
    float skyboxLightTimer = 0;
    int flashTime = kStrikesPerBurst;
};

}  // namespace hh
