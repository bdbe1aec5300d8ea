/*
 * Binds the fields of a placement record to the keys that scene data stores them under. The
 * strings are the stored format, so renaming one here stops existing scenes from matching that
 * field.
 */
#include "game/ads/AdPlaceholder.h"

namespace hh {

void AdPlaceholder::Describe(RecordInfo<AdPlaceholder>& r) {
    r.Field("adScene", &AdPlaceholder::adScene)
        .Field("interstitialAds", &AdPlaceholder::interstitialAds)
        .Field("interstitialFailAd", &AdPlaceholder::interstitialFailAd)
        .Field("interstitialAdCallIndex", &AdPlaceholder::interstitialAdCallIndex)
        .Field("rewardedAds", &AdPlaceholder::rewardedAds)
        .Field("rewardedFailAd", &AdPlaceholder::rewardedFailAd)
        .Field("rewardedAdCallIndex", &AdPlaceholder::rewardedAdCallIndex)
        .Field("bannerAd", &AdPlaceholder::bannerAd)
        .Field("bigBannerAd", &AdPlaceholder::bigBannerAd);
}

}  // namespace hh
