#include "game/effects/LightningBolt.h"

#include <string>

#include "engine/animation/ClipAnimation.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"

namespace hh {

namespace {

void SetSkyTint(Color tint) {
    RenderSettings::skybox().SetColor("_Tint", tint);
}

}  // namespace

void LightningBolt::Start() {
    nextStrikeTimer = kFirstStrikeSeconds;
}

void LightningBolt::Update() {
    const float dt = Time::deltaTime;
    // One strike at most per frame, however long: the next gap starts from its own value.
    if (nextStrikeTimer > 0) {
        nextStrikeTimer -= dt;
        if (nextStrikeTimer <= 0) CreateNewLighting();
    }
    if (skyboxLightTimer > 0) {
        skyboxLightTimer -= dt;
        if (skyboxLightTimer <= 0) {
            skyboxLightTimer = 0;
            SetSkyTint(kSkyDimTint);
        }
    }
}

void LightningBolt::CreateNewLighting() {
    // Where: turned like the player, above and ahead of him (draws: height, forward, right).
    const Transform& player = playerObj->transform();
    Transform& bolt = transform();
    bolt.SetRotation(player.rotation());
    const float height = Random::Range(minY, maxY);
    const float ahead = Random::Range(minZ, maxZ);
    const float aside = Random::Range(minX, maxX);
    bolt.SetPosition(player.position() + Vector3(0, height, 0) + player.forward() * ahead +
                     player.right() * aside);

    // The flash: main light, spot light, the bolt itself, the sky.
    Flash(*mainLight, "light_intensity");
    FlashSpotLight();
    Flash(gameObject(), "lighting");
    skyboxLightTimer = kSkyFlashSeconds;
    SetSkyTint(kSkyFlashTint);

    // The rhythm: bursts of ten quick strikes, then a long pause.
    --flashTime;
    if (flashTime <= 0) {
        flashTime = kStrikesPerBurst;
        nextStrikeTimer = kBurstPauseSeconds;
    } else {
        nextStrikeTimer = Random::Range(kMinStrikeGapSeconds, kMaxStrikeGapSeconds);
    }
}

void LightningBolt::Flash(SceneObject& light, const char* clip) {
    auto* animation = light.GetComponent<ClipAnimation>();
    if (!animation)
        throw MissingReference("\"" + light.name + "\" has no ClipAnimation for \"" + clip + "\"");
    animation->Rewind(clip);
    animation->Play(clip);
}

}  // namespace hh
