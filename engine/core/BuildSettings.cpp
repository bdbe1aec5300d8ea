/*
 * Reads a scene list and a settings tree from JSON and answers lookups in them. Parsing is strict:
 * bad syntax, a wrong type, an empty scene name or an unknown key ends it with a message in
 * `error`. Either key may be left out, which leaves that part at its default.
 */
#include <algorithm>

#include "engine/core/JsonReader.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"

namespace hh {

bool BuildSettings::Parse(std::string_view text, const std::string& label, BuildSettings& out,
                          std::string& error) {
    Json doc;
    try {
        doc = ParseJson(text);
    } catch (const Json::parse_error& e) {
        error = JsonSyntaxMessage(label, text, e);
        return false;
    }
    if (!doc.is_object()) {
        error = label + ": expected an object {\"scenes\": [...], \"settings\": {...}}";
        return false;
    }
    // Filled aside and moved to `out` only at the end, so a failed parse leaves `out` as it was.
    BuildSettings read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "scenes") {
            if (!it->is_array()) {
                error = label + ": \"scenes\" must be an array of scene names";
                return false;
            }
            for (const Json& name : *it) {
                if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
                    error = label + ": \"scenes\" holds " + JsonShort(name) + ", not a scene name";
                    return false;
                }
                read.scenes.push_back(name.get<std::string>());
            }
        } else if (it.key() == "settings") {
            if (!it->is_object()) {
                error = label + ": \"settings\" must be an object";
                return false;
            }
            read.settings = *it;
        } else {
            error = label + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    }
    out = std::move(read);
    return true;
}

int BuildSettings::IndexOf(std::string_view sceneName) const {
    auto it = std::find(scenes.begin(), scenes.end(), sceneName);
    return it == scenes.end() ? -1 : static_cast<int>(it - scenes.begin());
}

// Goes down one object per path part: "audio/volume" finds "audio" at the top, then "volume"
// inside it. An empty key answers the whole settings value; a missing part, or a step into
// something that is not an object, answers null. The pointer leads into `settings`, so it must not
// outlive a change there.
const Json* BuildSettings::Setting(std::string_view key) const {
    const Json* at = &settings;
    while (!key.empty()) {
        std::size_t slash = key.find('/');
        std::string_view part = key.substr(0, slash);
        if (!at->is_object()) return nullptr;
        auto it = at->find(part);
        if (it == at->end()) return nullptr;
        at = &*it;
        key = slash == std::string_view::npos ? std::string_view{} : key.substr(slash + 1);
    }
    return at;
}

// A value of another type, such as a number, gives the fallback too instead of being converted.
std::string BuildSettings::SettingString(std::string_view key, std::string_view fallback) const {
    const Json* value = Setting(key);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

}  // namespace hh
