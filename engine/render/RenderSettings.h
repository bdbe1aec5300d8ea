#pragma once

#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"
#include "engine/render/Material.h"

namespace hh {

// The scene-wide look: ambient light, the sky material and fog. One per runtime. Each loaded
// scene starts from the defaults with its file's settings section {"render": {"ambientLight":
// [...], "skybox": "materials/sky.json", "fog": true, "fogColor": [...], "fogDensity": 0.02}}
// applied over them, in time for the scene's Awake (a bad section is logged and left out).
//
// There is always a sky material: without one from the scene it is a "Skybox" material whose
// "_Tint" is (0.5, 0.5, 0.5, 1), so that code tinting the sky works in every scene.
class RenderSettings : public Subsystem {
public:
    explicit RenderSettings(Runtime& runtime);
    ~RenderSettings() override;

    // The current runtime's settings (made on first use). Throws when no runtime runs.
    static RenderSettings& Current();

    static constexpr Color kDefaultAmbient{0.212f, 0.227f, 0.259f, 1};
    static constexpr Color kDefaultFogColor{0.5f, 0.5f, 0.5f, 1};
    static constexpr float kDefaultFogDensity = 0.01f;

    Color ambientLight = kDefaultAmbient;
    bool fog = false;
    Color fogColor = kDefaultFogColor;
    float fogDensity = kDefaultFogDensity;

    // Null resets it to the default sky.
    void SetSkybox(std::shared_ptr<Material> material);
    [[nodiscard]] const std::shared_ptr<Material>& skyboxMaterial();
    // The current runtime's sky material, as game code reads it.
    static Material& skybox() { return *Current().skyboxMaterial(); }

    // Puts everything back to the defaults (a new scene without render settings).
    void Reset();
    // Applies a scene's "render" settings over the defaults; false with `error` for a bad key or
    // value, leaving the settings at their defaults.
    bool Apply(const Json& render, std::string& error);

private:
    // Applies the active scene's settings once per scene.
    void FollowScene();

    Runtime& runtime_;
    std::shared_ptr<Material> skybox_;
    const Scene* appliedFor_ = nullptr;
    int listener_ = 0;
};

}  // namespace hh
