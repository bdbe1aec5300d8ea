/*
 * Keeps one process-wide list of shaders, filled with the built-in ones on first use and only ever
 * appended to, and finds entries by a linear search for the exact name. Find and Register both go
 * through Lookup, so they agree on which names are taken. The pointers handed out lead straight
 * into the list, so no entry may be removed.
 */
#include "engine/render/Shader.h"

#include <deque>

#include "engine/core/Log.h"

namespace hh {
namespace {

std::deque<Shader> MakeBuiltIns() {
    std::deque<Shader> all;
    auto add = [&](std::string name, int queue, bool transparent) -> Shader& {
        Shader& s = all.emplace_back();
        s.name = std::move(name);
        s.renderQueue = queue;
        s.transparent = transparent;
        return s;
    };
    Shader& standard = add("Standard", Shader::kGeometryQueue, false);
    standard.defaultFloats = {{"_Glossiness", 0.5f}, {"_Metallic", 0.0f}};
    add("Legacy Shaders/Transparent/VertexLit", Shader::kTransparentQueue, true);
    add("Unlit/Color", Shader::kGeometryQueue, false);
    add("Unlit/Texture", Shader::kGeometryQueue, false);
    add("Unlit/Transparent", Shader::kTransparentQueue, true);
    Shader& sky = add("Skybox", Shader::kBackgroundQueue, false);
    sky.defaultColors = {{"_Tint", Color{0.5f, 0.5f, 0.5f, 1}}};
    sky.defaultFloats = {{"_Exposure", 1.0f}};
    return all;
}

// A deque so that pointers handed out stay valid as shaders are added.
std::deque<Shader>& Shaders() {
    // Filled on the first call, so a shader registered during static initialisation still finds
    // the built-ins in place.
    static std::deque<Shader> shaders = MakeBuiltIns();
    return shaders;
}

}  // namespace

const Shader* Shader::Lookup(std::string_view name) {
    for (const Shader& s : Shaders())
        if (s.name == name) return &s;
    return nullptr;
}

const Shader* Shader::Find(std::string_view name) {
    const Shader* s = Lookup(name);
    if (!s) Log("Shader.Find: no shader named \"" + std::string(name) + "\"");
    return s;
}

const Shader* Shader::Register(Shader shader) {
    // The shader passed in is dropped here, so callers must use the returned pointer and not
    // assume their own values took effect.
    if (const Shader* existing = Lookup(shader.name)) return existing;
    return &Shaders().emplace_back(std::move(shader));
}

std::vector<const Shader*> Shader::All() {
    std::vector<const Shader*> out;
    for (const Shader& s : Shaders()) out.push_back(&s);
    return out;
}

const Shader* Shader::Default() {
    // Looked up once and kept: the built-ins include this name, so the pointer is never null.
    static const Shader* standard = Lookup("Standard");
    return standard;
}

}  // namespace hh
