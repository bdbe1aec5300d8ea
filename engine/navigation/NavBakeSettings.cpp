/*
 * Turns a scene's JSON into bake settings and checks their ranges, as two separate steps. Reading
 * rejects only what cannot be read as a number, so a radius of -1 gets through it and is caught
 * when the mesh builder validates before baking.
 */
#include "engine/navigation/NavBakeSettings.h"

#include <cmath>

namespace hh {

namespace {

// A missing key leaves `out` untouched, which is how the struct's default survives.
void ReadKey(const Json& settings, const char* key, float& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return;
    try {
        out = detail::ReadFloat(*it);
    } catch (const ValueError& e) {
        // Rethrown with the key in front, so that the message tells which setting to correct.
        throw ValueError(std::string("settings.") + key + ": " + e.what());
    }
}

}  // namespace

NavBakeSettings NavBakeSettings::FromJson(const Json& settings) {
    NavBakeSettings out;
    // Anything but an object, null included, gives the defaults and no error.
    if (!settings.is_object()) return out;
    ReadKey(settings, "agentRadius", out.agentRadius);
    ReadKey(settings, "agentHeight", out.agentHeight);
    ReadKey(settings, "stepHeight", out.stepHeight);
    ReadKey(settings, "maxSlope", out.maxSlope);
    ReadKey(settings, "cellSize", out.cellSize);
    return out;
}

std::string NavBakeSettings::Validate() const {
    auto bad = [](const char* key, float v, const char* limit) {
        return std::string("navigation bake: ") + key + " " + std::to_string(v) + " is not " + limit;
    };
    // Written so that NaN fails every test.
    if (!(agentRadius > 0 && std::isfinite(agentRadius))) return bad("agentRadius", agentRadius, "> 0");
    if (!(agentHeight > 0 && std::isfinite(agentHeight))) return bad("agentHeight", agentHeight, "> 0");
    if (!(stepHeight >= 0 && std::isfinite(stepHeight))) return bad("stepHeight", stepHeight, ">= 0");
    if (!(maxSlope >= 0 && maxSlope < 90)) return bad("maxSlope", maxSlope, "in [0, 90)");
    if (!(cellSize >= 0.05f && cellSize <= 1)) return bad("cellSize", cellSize, "in [0.05, 1]");
    return {};
}

}  // namespace hh
