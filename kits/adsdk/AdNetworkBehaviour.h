#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"

namespace hh {

// The four advertising networks the game's stand-in SDKs simulate.
enum class AdNetworkId { Cobalt, Granite, Juniper, Saffron };
constexpr auto EnumEntries(AdNetworkId) {
    return std::array{std::pair{AdNetworkId::Cobalt, "Cobalt"}, std::pair{AdNetworkId::Granite, "Granite"},
                      std::pair{AdNetworkId::Juniper, "Juniper"}, std::pair{AdNetworkId::Saffron, "Saffron"}};
}
constexpr int kAdNetworkCount = 4;

// How a rewarded video shown in test mode ends once it is closed.
enum class RewardedOutcome { Finished, Skipped, Failed };
constexpr auto EnumEntries(RewardedOutcome) {
    return std::array{std::pair{RewardedOutcome::Finished, "Finished"},
                      std::pair{RewardedOutcome::Skipped, "Skipped"},
                      std::pair{RewardedOutcome::Failed, "Failed"}};
}

// What a network does in test mode: the build's settings ("ads/testMode/<Network>") give the
// start values, the drive protocol's "ads.set" changes them while the game runs.
struct AdNetworkBehaviour {
    // Chance that a load fills [0..1]; 1 always fills, 0 never does.
    float fill = 1;
    // Seconds of real time a load takes before it reports [>= 0].
    float loadSeconds = 1;
    // How a rewarded video ends once closed; Failed shows nothing at all.
    RewardedOutcome outcome = RewardedOutcome::Finished;
    // Seconds of real time after which a shown advertisement closes by itself; 0: only by its
    // button or its key [>= 0].
    float closeSeconds = 0;

    // Reads the keys given ("fill", "loadSeconds", "outcome", "closeSeconds") over this one, all
    // or nothing. False, with the reason, for an unknown key or a value out of its range.
    bool Apply(const Json& given, std::string& error);
    [[nodiscard]] Json ToJson() const;
};

std::optional<AdNetworkId> AdNetworkFromName(std::string_view name);

}  // namespace hh
