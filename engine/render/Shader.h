#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "engine/core/Value.h"

namespace hh {

// A shader as the data model knows it: a name that materials refer to, where it draws in the
// frame (render queue, transparency) and the properties a new material of it starts with. The
// OpenGL backend maps each name to a program of its own; game code only looks shaders up by name.
//
// Built in: "Standard" (lit, opaque), "Legacy Shaders/Transparent/VertexLit" (lit, alpha
// blended), "Unlit/Color", "Unlit/Texture", "Unlit/Transparent" and "Skybox" (the sky, with the
// colour property "_Tint"). Shaders live for the whole process; pointers to them never dangle.
class Shader {
public:
    // Render queues: lower draws first.
    static constexpr int kBackgroundQueue = 1000;
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    std::string name;
    int renderQueue = kGeometryQueue;
    bool transparent = false;
    std::map<std::string, Color, std::less<>> defaultColors;
    std::map<std::string, float, std::less<>> defaultFloats;

    // The shader of that name; null (and a log line) when there is none.
    static const Shader* Find(std::string_view name);
    // The same without the log line, for callers that report the miss themselves.
    static const Shader* Lookup(std::string_view name);
    // Adds a shader (the backend's own); a name that exists already keeps its first definition.
    static const Shader* Register(Shader shader);
    static std::vector<const Shader*> All();
    // "Standard", what a material without a shader uses.
    static const Shader* Default();
};

// A shader field in data is its name; null for none.
template <>
struct FieldCodec<const Shader*> : detail::PlainCopy<const Shader*> {
    static std::string Kind() { return "shader name"; }
    static void Read(const Shader*& out, const Json& v, ValueContext&) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) detail::Expected("a shader name", v);
        const Shader* s = Shader::Lookup(v.get<std::string>());
        if (!s) throw ValueError("no shader named \"" + v.get<std::string>() + "\"");
        out = s;
    }
    static Json Write(const Shader* const& v, ValueContext&) { return v ? Json(v->name) : Json(nullptr); }
};

}  // namespace hh
