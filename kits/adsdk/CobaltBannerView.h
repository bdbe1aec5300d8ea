#pragma once

#include <memory>
#include <string>

#include "kits/adsdk/AdLoad.h"
#include "kits/adsdk/AdTestScreen.h"
#include "kits/adsdk/CobaltAds.h"

namespace hh {

enum class CobaltAdSize { Banner, MediumRectangle };  // 320 by 50, 300 by 250
enum class CobaltAdPosition { Top, BottomRight };

// A Cobalt banner view: a place on the screen for one ad unit. Each load fetches a fresh banner;
// the picture is up while the view is shown and its last load filled.
class CobaltBannerView {
public:
    CobaltBannerView(std::string adUnitId, CobaltAdSize size, CobaltAdPosition position);
    // A view that goes away takes its picture with it.
    ~CobaltBannerView();
    CobaltBannerView(const CobaltBannerView&) = delete;
    CobaltBannerView& operator=(const CobaltBannerView&) = delete;

    void LoadAd(const CobaltAdRequest& request);
    void Show();
    void Hide();

    [[nodiscard]] bool shown() const { return shown_; }
    [[nodiscard]] CobaltAdSize size() const { return size_; }
    [[nodiscard]] CobaltAdPosition position() const { return position_; }
    [[nodiscard]] int loadCount() const { return loadCount_; }
    [[nodiscard]] const CobaltAdRequest& lastRequest() const { return lastRequest_; }

private:
    void Refresh();
    [[nodiscard]] BannerSlot slot() const;

    std::string adUnitId_;
    CobaltAdSize size_;
    CobaltAdPosition position_;
    int owner_;
    AdLoad load_{AdNetworkId::Cobalt};
    CobaltAdRequest lastRequest_;
    int loadCount_ = 0;
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hh
