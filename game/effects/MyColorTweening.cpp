/*
 * Runs an alpha fade over a renderer's materials. Start gathers the materials and both shaders,
 * lerpingStartNow switches the shader and stores the two ends, and Update moves the alpha a little
 * each frame until the end is reached. Start has to come before the first fade, which uses what it
 * looked up.
 */
#include "game/effects/MyColorTweening.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

namespace hh {

void MyColorTweening::Describe(TypeInfo<MyColorTweening>& t) {
    t.Field("ObjsToChangeColor", &MyColorTweening::ObjsToChangeColor)
        .Field("rend", &MyColorTweening::rend)
        .Field("startTime", &MyColorTweening::startTime)
        .Field("duration", &MyColorTweening::duration)
        .Field("initialAlpha", &MyColorTweening::initialAlpha)
        .Field("finalAlpha", &MyColorTweening::finalAlpha)
        .Field("isLerping", &MyColorTweening::isLerping)
        .Field("shaderOpaque", &MyColorTweening::shaderOpaque)
        .Field("shaderTransparent", &MyColorTweening::shaderTransparent);
}

void MyColorTweening::Start() {
    shaderOpaque = Shader::Find(kOpaqueShaderName);
    shaderTransparent = Shader::Find(kTransparentShaderName);
    ObjsToChangeColor = rend->materials();
}

void MyColorTweening::lerpingStartNow(float init, float final, bool forward) {
    const Shader* shader = forward ? shaderTransparent : shaderOpaque;
    for (const auto& material : ObjsToChangeColor)
        if (material) material->SetShader(shader);
    // Only the ends and the flag are set here; the alpha itself first changes in the next Update.
    initialAlpha = init;
    finalAlpha = final;
    isLerping = true;
}

void MyColorTweening::Update() {
    if (!isLerping) return;
    startTime += Time::deltaTime;
    // A zero or negative duration would divide by nothing; such a fade simply jumps to its end.
    float t = duration > 0 ? std::clamp(startTime / duration, 0.0f, 1.0f) : 1.0f;
    // Fading from 1 to 0.3 over 1 second, half a second in gives t = 0.5 and an alpha of 0.65.
    float alpha = initialAlpha + (finalAlpha - initialAlpha) * t;
    for (const auto& material : ObjsToChangeColor)
        if (material) material->color.a = alpha;
    if (t >= 1) {
        isLerping = false;
        // The next fade counts on finding zero here, since lerpingStartNow leaves the elapsed time
        // alone.
        startTime = 0;
    }
}

}  // namespace hh
