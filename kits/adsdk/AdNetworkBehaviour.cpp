/*
 * Checks a network's test-mode settings given as JSON and writes them back out. Apply validates
 * each key into a copy and puts the copy in place only once the whole object has passed. ToJson
 * writes the same four keys that Apply accepts, and AdNetworkFromName turns a network's text into
 * its id.
 */
#include "kits/adsdk/AdNetworkBehaviour.h"

namespace hh {

namespace {

// Both limits are valid: 0 and 3600 pass, 3600.5 does not. On failure out keeps its value.
bool ReadSeconds(const Json& v, const char* key, float& out, std::string& error) {
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600) {
        error =
            std::string("\"") + key + "\" must be a number of seconds from 0 to 3600, got " + JsonShort(v);
        return false;
    }
    out = v.get<float>();
    return true;
}

}  // namespace

bool AdNetworkBehaviour::Apply(const Json& given, std::string& error) {
    if (!given.is_object()) {
        error = "expected an object of fill, loadSeconds, outcome, closeSeconds, got " + JsonShort(given);
        return false;
    }
    // Values go into a copy, so {"fill": 0.5, "loadSeconds": -1} fails and leaves this object's
    // fill as it was. An empty object succeeds and changes nothing.
    AdNetworkBehaviour next = *this;
    for (auto it = given.begin(); it != given.end(); ++it) {
        const Json& v = it.value();
        if (it.key() == "fill") {
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) {
                error = "\"fill\" must be a number from 0 to 1, got " + JsonShort(v);
                return false;
            }
            next.fill = v.get<float>();
        } else if (it.key() == "loadSeconds") {
            if (!ReadSeconds(v, "loadSeconds", next.loadSeconds, error)) return false;
        } else if (it.key() == "closeSeconds") {
            if (!ReadSeconds(v, "closeSeconds", next.closeSeconds, error)) return false;
        } else if (it.key() == "outcome") {
            bool known = false;
            // The text must match an entry exactly, capitals included; a value that is not text
            // matches none and ends in the error below.
            for (auto& [value, name] : EnumEntries(RewardedOutcome{}))
                if (v.is_string() && v.get<std::string>() == name) {
                    next.outcome = value;
                    known = true;
                }
            if (!known) {
                error = "\"outcome\" must be \"Finished\", \"Skipped\" or \"Failed\", got " + JsonShort(v);
                return false;
            }
        } else {
            error = "unknown key \"" + it.key() + "\" (keys: fill, loadSeconds, outcome, closeSeconds)";
            return false;
        }
    }
    *this = next;
    return true;
}

Json AdNetworkBehaviour::ToJson() const {
    return Json{{"fill", fill},
                {"loadSeconds", loadSeconds},
                {"outcome", std::string(EnumName(outcome))},
                {"closeSeconds", closeSeconds}};
}

std::optional<AdNetworkId> AdNetworkFromName(std::string_view name) {
    for (auto& [value, n] : EnumEntries(AdNetworkId{}))
        if (name == n) return value;
    return std::nullopt;
}

}  // namespace hh
