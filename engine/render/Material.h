#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Types.h"
#include "engine/core/Value.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace hh {

// How a surface looks: a shader, a main colour and texture, and named colour and float properties
// ("_Tint", "_Glossiness"). Loaded from JSON files in content/materials/:
//     {"name": "DoorGlow", "shader": "Standard", "color": [1, 0.8, 0.2, 1],
//      "texture": "textures/door.png", "floats": {"_Glossiness": 0.5}, "colors": {"_Tint": [...]},
//      "renderQueue": 2000}
// every key optional (the name defaults to the file's stem, the shader to "Standard").
//
// "_Color" and "_MainTex" are other names for `color` and `mainTexture`. A material starts with
// its shader's default properties; changing the shader keeps what is set and adds the new
// shader's defaults that are missing. Assets are shared: a renderer that wants its own copy takes
// an instance (MeshRenderer::material()).
class Material : public Asset {
public:
    Material();
    explicit Material(const Shader* shader);

    std::string name;
    Color color;
    std::shared_ptr<Texture2D> mainTexture;

    [[nodiscard]] const Shader* shader() const { return shader_; }
    // Null is ignored (a failed Shader::Find leaves the material as it was).
    void SetShader(const Shader* shader);

    [[nodiscard]] bool HasProperty(std::string_view property) const;
    void SetColor(std::string_view property, Color c);
    // (0, 0, 0, 0) for a colour the material does not have.
    [[nodiscard]] Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // 0 for a float the material does not have.
    [[nodiscard]] float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
    [[nodiscard]] std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;

    [[nodiscard]] const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    [[nodiscard]] const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

    // The shader's queue unless set here; -1 goes back to the shader's.
    [[nodiscard]] int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    [[nodiscard]] bool transparent() const { return shader_ && shader_->transparent; }

    // Sets this material's colour, named colours and floats to the interpolation between `a`
    // and `b` at `t` (clamped to 0..1). Only properties both have are interpolated; the shader,
    // textures and everything else stay as they are.
    void Lerp(const Material& a, const Material& b, float t);
    // Takes over the shader and every property of `other`, keeping this material's name.
    void CopyPropertiesFrom(const Material& other);
    // A copy owned by its caller: same name and properties, no content path.
    [[nodiscard]] std::shared_ptr<Material> Instantiate() const;

    // A material file's contents; null with `error` when it is bad.
    static std::shared_ptr<Material> FromJson(const Json& json, std::string& error);

private:
    const Shader* shader_ = nullptr;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    int renderQueue_ = -1;
};

}  // namespace hh
