/*
 * Stores a shader with named colours, floats and textures, and reads such a set from JSON.
 * "_Color" and "_MainTex" are routed to the `color` and `mainTexture` members, while other names
 * live in maps. SetShader fills in the shader's defaults without touching values already there, so
 * properties and shader can be set in either order. Getters answer missing names with a neutral
 * value instead of failing.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace hh {
namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kMainTex = "_MainTex";
}  // namespace

Material::Material() : Material(Shader::Default()) {}

Material::Material(const Shader* shader) {
    // SetShader ignores null, so the fallback has to be chosen here for a new material to get a
    // shader.
    SetShader(shader ? shader : Shader::Default());
}

void Material::SetShader(const Shader* shader) {
    if (!shader) return;
    shader_ = shader;
    // try_emplace adds only names not yet present. A value set earlier, or left by the previous
    // shader, survives the change.
    for (const auto& [n, c] : shader->defaultColors) colors_.try_emplace(n, c);
    for (const auto& [n, f] : shader->defaultFloats) floats_.try_emplace(n, f);
}

bool Material::HasProperty(std::string_view property) const {
    // The two built-in names count as present whatever the shader. A texture name set to null also
    // counts, because its entry stays in the map.
    return property == kColor || property == kMainTex || colors_.count(property) || floats_.count(property) ||
           textures_.count(property);
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == kColor) {
        color = c;
        return;
    }
    // Looking up first means a std::string is built only for a new name, not each time an existing
    // colour changes.
    auto it = colors_.find(property);
    if (it != colors_.end()) {
        it->second = c;
    } else {
        colors_.emplace(std::string(property), c);
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == kColor) return color;
    auto it = colors_.find(property);
    // An unknown name gives transparent black, which can't be told from a stored one; HasProperty
    // can tell them apart.
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace(std::string(property), value);
    }
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
    if (property == kMainTex) {
        mainTexture = std::move(texture);
        return;
    }
    // Null is stored like any other value and replaces the old texture, so GetTexture then returns
    // null for this name.
    textures_.insert_or_assign(std::string(property), std::move(texture));
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    if (property == kMainTex) return mainTexture;
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

int Material::renderQueue() const {
    // A negative `renderQueue_` means that the material has no queue of its own and follows its
    // shader; 0 is already an explicit choice.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue : Shader::kGeometryQueue;
}

// Blends only what both materials have; the shader, the textures and properties found in just one
// of them stay as they were here. `t` is clamped, so 1.5 gives `b`'s values. A float going from 2
// to 6 at 0.25 becomes 3.
void Material::Lerp(const Material& a, const Material& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    color = Color::Lerp(a.color, b.color, t);
    for (const auto& [n, ca] : a.colors_)
        if (auto cb = b.colors_.find(n); cb != b.colors_.end()) SetColor(n, Color::Lerp(ca, cb->second, t));
    for (const auto& [n, fa] : a.floats_)
        if (auto fb = b.floats_.find(n); fb != b.floats_.end()) SetFloat(n, fa + (fb->second - fa) * t);
}

void Material::CopyPropertiesFrom(const Material& other) {
    // The assignment below overwrites every member, so this material's name and path are copied
    // out first and put back afterwards.
    std::string keep = name;
    std::string keepPath = path;
    *this = other;
    name = std::move(keep);
    path = std::move(keepPath);
}

std::shared_ptr<Material> Material::Instantiate() const {
    // The copy has its own colours and floats, but its texture pointers lead to the same textures,
    // so a change to a texture shows in both. The name is kept and only the path is cleared.
    auto copy = std::make_shared<Material>(*this);
    copy->path.clear();
    return copy;
}

// Returns a complete material or null with the reason, never a partly read one. Keys that are
// absent keep the values of a default material.
std::shared_ptr<Material> Material::FromJson(const Json& json, std::string& error) {
    if (!json.is_object()) {
        error = "a material file is an object of keys (\"shader\", \"color\", ...)";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    auto& ctx = DefaultValueContext();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        try {
            if (key == "name") {
                FieldCodec<std::string>::Read(material->name, v, ctx);
            } else if (key == "shader") {
                const Shader* shader = nullptr;
                FieldCodec<const Shader*>::Read(shader, v, ctx);
                // If the reader leaves the pointer null, SetShader ignores it and the default
                // shader stays. Colours read before this key are kept, since SetShader only fills
                // gaps.
                material->SetShader(shader);
            } else if (key == "color") {
                FieldCodec<Color>::Read(material->color, v, ctx);
            } else if (key == "texture") {
                FieldCodec<std::shared_ptr<Texture2D>>::Read(material->mainTexture, v, ctx);
            } else if (key == "renderQueue") {
                // Written straight to the member: a negative number leaves the choice to the
                // shader, as in renderQueue().
                FieldCodec<int>::Read(material->renderQueue_, v, ctx);
            } else if (key == "colors" || key == "floats") {
                if (!v.is_object()) detail::Expected("an object of named properties", v);
                for (auto p = v.begin(); p != v.end(); ++p) {
                    // The inner catch adds the property's name and the outer one the key, so a bad
                    // value for "_Gloss" reads "floats: _Gloss: ..." and can be found in the file.
                    try {
                        if (key == "colors") {
                            Color c;
                            FieldCodec<Color>::Read(c, p.value(), ctx);
                            material->SetColor(p.key(), c);
                        } else {
                            material->SetFloat(p.key(), detail::ReadFloat(p.value()));
                        }
                    } catch (const ValueError& e) {
                        throw ValueError(p.key() + ": " + e.what());
                    }
                }
            } else {
                // Unknown keys are refused rather than skipped, so a misspelling such as "colour"
                // is reported instead of quietly having no effect.
                error = "unknown key \"" + key + "\"";
                return nullptr;
            }
        } catch (const ValueError& e) {
            error = key + ": " + e.what();
            return nullptr;
        }
    }
    return material;
}

}  // namespace hh
