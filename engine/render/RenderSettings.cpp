/*
 * Keeps the scene-wide look in step with the active scene. The load listener and Current both lead
 * to FollowScene, which compares the active scene with the last one handled and, on a change,
 * passes the "render" section of the scene settings to Apply. Apply starts from the defaults
 * through Reset, so nothing carries over from the scene before.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace hh {

RenderSettings::RenderSettings(Runtime& runtime) : runtime_(runtime) {
    if (auto* scenes = runtime_.Find<SceneManager>())
        listener_ = scenes->AddLoadListener([this](Scene&) { FollowScene(); });
}

RenderSettings::~RenderSettings() {
    // A listener_ of 0 means that none was added. The listener captures this, so it has to be
    // removed before the object is gone.
    if (auto* scenes = listener_ ? runtime_.Find<SceneManager>() : nullptr)
        scenes->RemoveLoadListener(listener_);
}

RenderSettings& RenderSettings::Current() {
    auto& settings = Runtime::Current().Get<RenderSettings>();
    // A scene's Awake may ask before the load listener has run.
    settings.FollowScene();
    return settings;
}

void RenderSettings::FollowScene() {
    const Scene* scene = &runtime_.activeScene();
    if (scene == appliedFor_) return;
    // Marked before applying, so that a bad section is logged once and not on every call to
    // Current, and so that changes game code makes later in the scene are not overwritten.
    appliedFor_ = scene;
    auto* scenes = runtime_.Find<SceneManager>();
    if (!scenes) return;
    const Json& settings = scenes->sceneSettings();
    auto render = settings.is_object() ? settings.find("render") : settings.end();
    std::string error;
    // A missing section is passed on as a null Json, which Apply takes as plain defaults and not
    // as an error.
    if (!Apply(render == settings.end() ? Json() : *render, error)) Log(scene->name + ": " + error);
}

void RenderSettings::SetSkybox(std::shared_ptr<Material> material) {
    skybox_ = std::move(material);
}

const std::shared_ptr<Material>& RenderSettings::skyboxMaterial() {
    // Made when first asked for, and again after Reset or a null SetSkybox has dropped the old
    // one, so the returned pointer is never null.
    if (!skybox_) {
        skybox_ = std::make_shared<Material>(Shader::Lookup("Skybox"));
        skybox_->name = "Default-Skybox";
    }
    return skybox_;
}

void RenderSettings::Reset() {
    ambientLight = kDefaultAmbient;
    fog = false;
    fogColor = kDefaultFogColor;
    fogDensity = kDefaultFogDensity;
    skybox_.reset();
}

bool RenderSettings::Apply(const Json& render, std::string& error) {
    Reset();
    if (render.is_null()) return true;
    if (!render.is_object()) {
        error = "render settings are an object of keys";
        return false;
    }
    auto& ctx = DefaultValueContext();
    for (auto it = render.begin(); it != render.end(); ++it) {
        const std::string& key = it.key();
        try {
            if (key == "ambientLight") {
                FieldCodec<Color>::Read(ambientLight, it.value(), ctx);
            } else if (key == "skybox") {
                std::shared_ptr<Material> sky;
                FieldCodec<std::shared_ptr<Material>>::Read(sky, it.value(), ctx);
                SetSkybox(std::move(sky));
            } else if (key == "fog") {
                FieldCodec<bool>::Read(fog, it.value(), ctx);
            } else if (key == "fogColor") {
                FieldCodec<Color>::Read(fogColor, it.value(), ctx);
            } else if (key == "fogDensity") {
                FieldCodec<float>::Read(fogDensity, it.value(), ctx);
            } else {
                throw ValueError("unknown key");
            }
        } catch (const ValueError& e) {
            error = "render." + key + ": " + e.what();
            // Keys read before the bad one have already changed their fields, so Reset undoes
            // them: a section takes effect whole or not at all.
            Reset();
            return false;
        }
    }
    return true;
}

}  // namespace hh
