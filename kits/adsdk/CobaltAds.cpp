/*
 * Records the last application id given and counts the Initialize calls.
 */
#include "kits/adsdk/CobaltAds.h"

namespace hh {

void CobaltAds::Initialize(const std::string& appId) {
    CobaltAds& sdk = Current();
    sdk.appId_ = appId;
    ++sdk.initializeCount_;
}

}  // namespace hh
