#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "game/ads/AdScene.h"

namespace hh {

// The networks a placement may name. The numbers are stored in scenes, so they are fixed; the
// rewarded order differs from the interstitial one (Juniper is 2 there, 3 here).
enum class InterstitialAdNetwork { None = 0, Cobalt = 1, Granite = 2, Juniper = 3, Saffron = 4 };
enum class RewardedAdNetwork { None = 0, Cobalt = 1, Juniper = 2, Granite = 3, Saffron = 4 };
enum class BannerAdNetwork { None = 0, Cobalt = 1 };
enum class BigBannerAdNetwork { None = 0, Cobalt = 1 };

constexpr auto EnumEntries(InterstitialAdNetwork) {
    using N = InterstitialAdNetwork;
    return std::array{std::pair{N::None, "None"}, std::pair{N::Cobalt, "Cobalt"},
                      std::pair{N::Granite, "Granite"}, std::pair{N::Juniper, "Juniper"},
                      std::pair{N::Saffron, "Saffron"}};
}
constexpr auto EnumEntries(RewardedAdNetwork) {
    using N = RewardedAdNetwork;
    return std::array{std::pair{N::None, "None"}, std::pair{N::Cobalt, "Cobalt"},
                      std::pair{N::Juniper, "Juniper"}, std::pair{N::Granite, "Granite"},
                      std::pair{N::Saffron, "Saffron"}};
}
constexpr auto EnumEntries(BannerAdNetwork) {
    return std::array{std::pair{BannerAdNetwork::None, "None"}, std::pair{BannerAdNetwork::Cobalt, "Cobalt"}};
}
constexpr auto EnumEntries(BigBannerAdNetwork) {
    return std::array{std::pair{BigBannerAdNetwork::None, "None"},
                      std::pair{BigBannerAdNetwork::Cobalt, "Cobalt"}};
}

// One placement record: which networks an ad scene asks, in which rotation, and which one is
// asked instead when the rotation's network has nothing ready. The record's position in the
// manager's list is its ad scene; `adScene` is only its label. The call indexes start at the
// values the scene holds and live in memory only.
struct AdPlaceholder {
    using AdScene = hh::AdScene;
    using InterstitialAdNetwork = hh::InterstitialAdNetwork;
    using RewardedAdNetwork = hh::RewardedAdNetwork;
    using BannerAdNetwork = hh::BannerAdNetwork;
    using BigBannerAdNetwork = hh::BigBannerAdNetwork;

    static void Describe(RecordInfo<AdPlaceholder>& r);

    AdScene adScene = AdScene::Mainmenu;
    std::vector<InterstitialAdNetwork> interstitialAds;
    InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
    int interstitialAdCallIndex = 0;  // [0, size of interstitialAds)
    std::vector<RewardedAdNetwork> rewardedAds;
    RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
    int rewardedAdCallIndex = 0;  // [0, size of rewardedAds)
    BannerAdNetwork bannerAd = BannerAdNetwork::None;
    BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;
};

}  // namespace hh
