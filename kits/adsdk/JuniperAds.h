#pragma once

#include <functional>
#include <map>
#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/SdkEvent.h"

namespace hh {

// How a Juniper placement shown with options ended; the numbers are the SDK's.
enum class JuniperShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct JuniperShowOptions {
    std::function<void(JuniperShowResult)> resultCallback;
};

// The Juniper SDK of a running game: initialised once with a game id, it keeps two placements
// loaded by itself, the default one ("video") and "rewardedVideo", loading each again after it is
// shown and after a load that did not fill. Showing a placement that is not ready reports Failed.
class JuniperAds : public Subsystem {
public:
    explicit JuniperAds(Runtime&) {}
    static JuniperAds& Current() { return Runtime::Current().Get<JuniperAds>(); }

    static constexpr const char* kDefaultPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    [[nodiscard]] bool isInitialized() const { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode);
    [[nodiscard]] bool IsReady() const { return IsReady(kDefaultPlacement); }
    [[nodiscard]] bool IsReady(const std::string& placementId) const;
    void Show() { Show(kDefaultPlacement, {}); }
    void Show(const std::string& placementId, JuniperShowOptions options);

    [[nodiscard]] const std::string& gameId() const { return gameId_; }
    [[nodiscard]] bool testMode() const { return testMode_; }
    [[nodiscard]] int initializeCount() const { return initializeCount_; }

private:
    void LoadPlacement(const std::string& placementId);

    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    int initializeCount_ = 0;
    std::map<std::string, AdLoad> placements_;
};

}  // namespace hh
