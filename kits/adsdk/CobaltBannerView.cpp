/*
 * Keeps a banner view's picture on the test screen in step with its state. LoadAd, Show, Hide and
 * the end of a load all go through Refresh, which puts the picture up only while the view is shown
 * and its load is ready, so Show may come before or after the load.
 */
#include "kits/adsdk/CobaltBannerView.h"

#include "kits/adsdk/AdSdkHost.h"

namespace hh {

namespace {
// Starts at 1 because the screen marks a place no view has used with owner 0.
int g_nextOwner = 1;
}

CobaltBannerView::CobaltBannerView(std::string adUnitId, CobaltAdSize size, CobaltAdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), owner_(g_nextOwner++) {}

CobaltBannerView::~CobaltBannerView() {
    // Looks the host up instead of calling Current, so that destroying a view does not create one.
    if (Runtime* runtime = Runtime::TryCurrent())
        if (AdSdkHost* host = runtime->Find<AdSdkHost>()) host->screen().HideBanner(slot(), owner_);
}

BannerSlot CobaltBannerView::slot() const {
    return position_ == CobaltAdPosition::Top ? BannerSlot::Top : BannerSlot::BottomRight;
}

void CobaltBannerView::LoadAd(const CobaltAdRequest& request) {
    lastRequest_ = request;
    ++loadCount_;
    // The view may be gone when the load ends; the load then reports to nobody.
    std::weak_ptr<bool> alive = alive_;
    load_.Load([this, alive](bool, const std::string&) {
        if (alive.lock()) Refresh();
    });
    Refresh();
}

void CobaltBannerView::Show() {
    shown_ = true;
    Refresh();
}

void CobaltBannerView::Hide() {
    shown_ = false;
    Refresh();
}

void CobaltBannerView::Refresh() {
    AdTestScreen& screen = AdSdkHost::Current().screen();
    if (shown_ && load_.ready())
        screen.ShowBanner(slot(), owner_, AdNetworkId::Cobalt, adUnitId_);
    else
        screen.HideBanner(slot(), owner_);
}

}  // namespace hh
