#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class TypeInfo;
class Material;
class MeshRenderer;
class Shader;

// Fades the colour alpha of every material of `rend` between two values over `duration` scaled
// seconds, switching them to a transparent shader for a fade out and to the opaque one for a fade
// back. The hide button uses it to make the object the player hides in see-through. The materials
// are the renderer's own instances, so other objects sharing the asset keep their look.
class MyColorTweening : public Component {
public:
    static void Describe(TypeInfo<MyColorTweening>& t);

    static constexpr const char* kOpaqueShaderName = "Standard";
    static constexpr const char* kTransparentShaderName = "Legacy Shaders/Transparent/VertexLit";

    std::vector<std::shared_ptr<Material>> ObjsToChangeColor;
    Ref<MeshRenderer> rend;
    // Seconds into the running fade. Not reset by a new fade, so one started while another runs
    // finishes early.
    float startTime = 0;
    float duration = 1;
    float initialAlpha = 0;
    float finalAlpha = 0;
    bool isLerping = false;
    const Shader* shaderOpaque = nullptr;
    const Shader* shaderTransparent = nullptr;

    void Start() override;
    void Update() override;

    // Starts a fade from opacity `init` to `final`; `forward` picks the transparent shader (true)
    // or the opaque one (false) for every material, at once.
    void lerpingStartNow(float init, float final, bool forward);
};

}  // namespace hh
