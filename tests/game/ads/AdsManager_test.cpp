/*
 * Runs the advertisement manager against simulated networks and checks which one serves a request,
 * what is logged, and what each network is told about consent. AdsWorld owns the world and its
 * helpers: a test sets fills or outcomes, builds a manager from placement records, starts the
 * networks, sends requests and then closes whatever is on screen. Time moves only when the world
 * is stepped or advanced, so load delays and fail-over windows are exact. Taking the log empties
 * it, so the order in which a test reads it matters.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "kits/adsdk/AdSdkHost.h"
#include "kits/adsdk/CobaltBannerView.h"
#include "kits/adsdk/CobaltInterstitial.h"
#include "kits/adsdk/CobaltRewardBasedVideo.h"
#include "kits/adsdk/GraniteAgent.h"
#include "kits/adsdk/SaffronSdk.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using N = InterstitialAdNetwork;
using R = RewardedAdNetwork;

// Builds a record with a rotation of interstitial networks and the one to ask when the chosen
// network has nothing ready; None means there is no fail-over.
AdPlaceholder Interstitials(std::vector<N> rotation, N failOver = N::None) {
    AdPlaceholder p;
    p.interstitialAds = std::move(rotation);
    p.interstitialFailAd = failOver;
    return p;
}

AdPlaceholder Rewarded(std::vector<R> rotation, R failOver = R::None) {
    AdPlaceholder p;
    p.rewardedAds = std::move(rotation);
    p.rewardedFailAd = failOver;
    return p;
}

// A manager with the given placement records (ad scene 0 first) and the stand-in SDKs of its
// runtime: every network fills after a second of real time unless a test says otherwise.
class AdsWorld {
public:
    // Types are registered before a test adds its first component.
    AdsWorld() { RegisterEverything(TypeRegistry::Instance()); }

    // The records are assigned after Add, by which time the manager has already made itself the
    // instance. The networks are not started here; a test does that with Initialize or
    // StartNetworks.
    AdsManager& Make(std::vector<AdPlaceholder> placements) {
        auto& m = world.Add<AdsManager>(world.Create("AdsManager"));
        m.adPlaceholdersList = std::move(placements);
        m.CobaltInterstitialId = "unit-i";
        return m;
    }
    AdSdkHost& host() { return world.runtime().Get<AdSdkHost>(); }
    void Fill(AdNetworkId network, float fill) { host().behaviour(network).fill = fill; }
    void NeverFill() {
        for (auto& [network, name] : EnumEntries(AdNetworkId{})) Fill(network, 0);
    }
    // Starts the networks and waits until everything has loaded, Granite's delayed load included.
    void StartNetworks(AdsManager& m, bool consent = true) {
        // The log is dropped after the wait, so the tests that follow see only lines their own
        // requests cause.
        m.Initialize(consent);
        world.Advance(6.5);
        world.TakeLog();
    }
    // The network whose advertisement is on screen ("" when none); closes it and lets its events
    // arrive.
    std::string TakeAdOnScreen() {
        // The description begins with the network's name, so the part before the first space
        // identifies it. It is held in a string of its own because closing the advertisement
        // changes the screen. With nothing on screen no step is taken and no time passes.
        std::string shown = host().screen().Description();
        if (!shown.empty()) {
            host().screen().Close();
            world.Step(2);
        }
        return shown.substr(0, shown.find(' '));
    }
    // Moves the world's whole log into the log member before counting. A second question about the
    // same stretch must therefore go to that member, since calling this again would see only newer
    // lines.
    int Lines(std::string_view text) { return test::CountLines(log = world.TakeLog(), text); }

    test::World world;
    std::vector<std::string> log;
};

class AdsManagerTest : public ::testing::Test, public AdsWorld {};

TEST_F(AdsManagerTest, FirstManagerIsTheInstanceKeptAcrossLoadsAndLaterCopiesGo) {
    EXPECT_EQ(AdsManager::Instance, nullptr) << "a new runtime starts without one";
    SceneObject& first = world.Create("AdsManager");
    auto& manager = world.Add<AdsManager>(first);
    EXPECT_EQ(AdsManager::Instance, &manager);
    EXPECT_TRUE(first.scene() == &world.runtime().keptScene());

    // A Ref turns false when its object is destroyed, so it can still be tested after the step
    // that removes the copy.
    Ref<SceneObject> second = &world.Create("AdsManager");
    world.Add<AdsManager>(*second);
    world.Step();
    EXPECT_FALSE(second) << "the later copy destroys its own object";
    EXPECT_EQ(AdsManager::Instance, &manager);
}

TEST_F(AdsManagerTest, RequestsWithoutAPlacementRecordOrBeforeTheNetworksStartAreLoggedAndIgnored) {
    // Two records give ad scenes 0 and 1 a placement. Scenes 4 and 8 have names but lie beyond the
    // list, while 12 and -1 have no name at all.
    auto& manager = Make({Interstitials({N::Cobalt}), Interstitials({N::Cobalt})});
    manager.adPlaceholdersList[0].rewardedAds = {R::Cobalt};
    struct Case {
        int adScene;
        std::string line;
    };
    // The networks are not started for any of these rows, yet scenes 4 and 12 report the missing
    // record and the unknown number: those checks come before the one for the start.
    const Case before[] = {
        {0, "AdsManager: interstitial requested for Mainmenu before the networks were started; ignored"},
        {1, "AdsManager: interstitial requested for Loading1 before the networks were started; ignored"},
        {4, "AdsManager: interstitial requested for Complete, which has no placement record; ignored"},
        {8, "AdsManager: interstitial requested for SelectionScene, which has no placement record; ignored"},
        {12, "AdsManager: interstitial requested for unknown ad scene 12; ignored"},
        {-1, "AdsManager: interstitial requested for unknown ad scene -1; ignored"},
    };
    // Clears what creating the manager logged, so each comparison below is against exactly one
    // line.
    world.TakeLog();
    for (const Case& c : before) {
        manager.ShowInterstitial(c.adScene);
        EXPECT_EQ(world.TakeLog(), std::vector<std::string>{c.line});
    }
    EXPECT_FALSE(manager.ShowRewardedVideo(0));
    EXPECT_EQ(world.TakeLog(),
              std::vector<std::string>{"AdsManager: rewarded video requested for Mainmenu before "
                                       "the networks were started; ignored"});
    EXPECT_EQ(manager.adPlaceholdersList[0].interstitialAdCallIndex, 0) << "an ignored request is no request";

    // After the start, an unknown ad scene is still only a line; known ones are served.
    StartNetworks(manager);
    manager.ShowInterstitial(9);
    EXPECT_EQ(world.TakeLog(),
              std::vector<std::string>{"AdsManager: interstitial requested for unknown ad scene 9; "
                                       "ignored"});
    manager.ShowInterstitial(1);
    EXPECT_EQ(TakeAdOnScreen(), "Cobalt");
}

TEST_F(AdsManagerTest, ACallIndexOutsideItsRotationStartsAgainAtTheFirstEntry) {
    auto& manager = Make({Interstitials({N::Granite, N::Cobalt})});
    // An index of 5 is impossible for two entries. The request falls back to entry 0, which is
    // Granite, and then advances as usual, leaving 1.
    manager.adPlaceholdersList[0].interstitialAdCallIndex = 5;
    StartNetworks(manager);
    manager.ShowInterstitial(0);
    EXPECT_EQ(Lines("the interstitial call index 5 of Mainmenu lies outside its rotation of 2 entries"), 1);
    EXPECT_EQ(TakeAdOnScreen(), "Granite");
    EXPECT_EQ(manager.adPlaceholdersList[0].interstitialAdCallIndex, 1);
}

TEST_F(AdsManagerTest, RotationAlternatesAndACobaltInterstitialOnceShownFailsOverNextTime) {
    auto& manager = Make({Interstitials({N::Cobalt, N::Granite}, N::Juniper)});
    StartNetworks(manager);
    // Kept for comparison: a different object later proves that a new interstitial was requested.
    auto firstCobalt = AdsManager::cobaltInterstitial();

    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Cobalt");
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Granite");
    EXPECT_EQ(Lines("Granite ka ads aagya h "), 1);
    // Cobalt again: its shown interstitial is not reloaded, so it reloads now and Juniper stands in.
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Juniper");
    EXPECT_NE(AdsManager::cobaltInterstitial(), firstCobalt) << "a new Cobalt interstitial is loading";
    // Three requests used entries 0, 1 and 0, so the next is 1. Handing the third one to Juniper
    // did not move the index a second time.
    EXPECT_EQ(manager.adPlaceholdersList[0].interstitialAdCallIndex, 1);
}

TEST_F(AdsManagerTest, GraniteNotReadyFallsOverToCobaltAndLoadsGraniteThreeRealSecondsLater) {
    auto& manager = Make({Interstitials({N::Granite}, N::Cobalt)});
    Fill(AdNetworkId::Granite, 0);
    StartNetworks(manager);
    // Both counts are read after the start, whose own delayed load has finished by then, so the
    // differences below come from this request alone.
    const int loads = GraniteAgent::Agent().interstitialLoadCount();
    const int inits = GraniteAgent::Agent().initCount();
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Cobalt");
    EXPECT_EQ(GraniteAgent::Agent().initCount(), inits + 1) << "Granite is initialised again";
    Time::timeScale = 0;  // the load waits real time
    // The steps taken inside TakeAdOnScreen count towards the three seconds too. 2.8 seconds
    // leaves room for them without reaching the limit, and the further 0.3 passes it.
    world.Advance(2.8);
    EXPECT_EQ(GraniteAgent::Agent().interstitialLoadCount(), loads);
    world.Advance(0.3);
    EXPECT_EQ(GraniteAgent::Agent().interstitialLoadCount(), loads + 1);
    EXPECT_EQ(Lines("Granite load hogya h  "), 1);
}

TEST_F(AdsManagerTest, AFailureFailsOverOnceAndNotAgainForHalfASecondOfGameTime) {
    auto& manager = Make({Interstitials({N::Cobalt}, N::Granite)});
    // Must come before the start, or the networks would already hold loaded advertisements.
    NeverFill();
    StartNetworks(manager);

    // Sends one request and tells whether it failed over. Comparing the Cobalt interstitial before
    // and after shows a reload, and the log shows whether Granite was asked. Lines empties the
    // log, so a call does not count the request line of the one before.
    auto asked = [&] {
        auto before = AdsManager::cobaltInterstitial();
        manager.ShowInterstitial(0);
        bool reloaded = AdsManager::cobaltInterstitial() != before;
        bool failedOver = Lines("showgranite interstitial ") == 1;
        EXPECT_EQ(reloaded, failedOver) << "a reload and a fail-over go together";
        return failedOver;
    };
    EXPECT_TRUE(asked());
    // Granite has no fill either, so nothing appears. No step is taken here, which leaves the
    // half-second window at its very beginning.
    EXPECT_EQ(TakeAdOnScreen(), "");
    EXPECT_TRUE(manager.failOverUnderWay());
    world.Advance(0.2);
    EXPECT_FALSE(asked()) << "0.2 s later nothing at all happens";
    // 0.2 + 0.4 = 0.6 seconds since the fail-over, past the half second.
    world.Advance(0.4);
    EXPECT_FALSE(manager.failOverUnderWay());
    EXPECT_TRUE(asked()) << "0.6 s later Cobalt reloads and Granite is asked again";

    // Asked while game time stands still (the pause panel): the window lasts 0.5 s of game time.
    world.Advance(1);
    // The second that has just passed closed the window of the last request, so the next one can
    // fail over again.
    Time::timeScale = 0;
    EXPECT_TRUE(asked());
    world.Advance(3);
    EXPECT_TRUE(manager.failOverUnderWay()) << "real time alone does not end it";
    EXPECT_FALSE(asked());
    Time::timeScale = 1;
    // Game time starts counting only now: 0.3 seconds is still inside the window and 0.6 is past
    // it.
    world.Advance(0.3);
    EXPECT_TRUE(manager.failOverUnderWay());
    world.Advance(0.3);
    EXPECT_FALSE(manager.failOverUnderWay());
}

TEST_F(AdsManagerTest, SaffronWithNothingPreloadedPreloadsAgainWithoutFailingOver) {
    auto& manager = Make({Interstitials({N::Saffron}, N::Cobalt)});
    Fill(AdNetworkId::Saffron, 0);
    StartNetworks(manager);
    const int preloads = SaffronSdk::Current().preloadCount();
    manager.ShowInterstitial(0);
    log = world.TakeLog();
    // Comparing the whole log, not just counting lines, shows that nothing else was logged, such
    // as a request to the fail-over network.
    EXPECT_EQ(log, (std::vector<std::string>{"ShowInter_Saffron_Bhair", "Fail_Saffron"}));
    EXPECT_EQ(SaffronSdk::Current().preloadCount(), preloads + 1);
    EXPECT_EQ(TakeAdOnScreen(), "") << "the ready Cobalt fail-over is not asked";

    // Once one is preloaded it shows, and the next one is preloaded at once.
    Fill(AdNetworkId::Saffron, 1);
    // Long enough for the preload begun by the failed request to finish. The fill was raised after
    // that preload began and still applies to it.
    world.Advance(1.5);
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Saffron");
    EXPECT_EQ(Lines("ShowInter_Saffron"), 2);
    // Reads the log member that the line above has just filled; another call to Lines would find
    // the log empty.
    EXPECT_EQ(test::CountLines(log, "Inter_SaffronShow"), 1)
        << "its display event reached the manager by name";
    // One preload came from the failed request and one followed the showing.
    EXPECT_EQ(SaffronSdk::Current().preloadCount(), preloads + 2);
}

TEST_F(AdsManagerTest, NoneEntriesAdvanceTheRotationAndAnEmptyRotationLeavesItsIndex) {
    // Both records name a fail-over network that is ready, so an empty screen below means it was
    // not asked, not that it had nothing.
    auto& manager = Make({Interstitials({N::None, N::Cobalt}, N::Granite), Interstitials({}, N::Cobalt)});
    StartNetworks(manager);
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "");
    // The None entry used up its turn: the index went from 0 to 1, and the next request therefore
    // reaches Cobalt.
    EXPECT_EQ(manager.adPlaceholdersList[0].interstitialAdCallIndex, 1);
    manager.ShowInterstitial(0);
    EXPECT_EQ(TakeAdOnScreen(), "Cobalt");
    manager.ShowInterstitial(1);
    EXPECT_EQ(TakeAdOnScreen(), "");
    EXPECT_EQ(manager.adPlaceholdersList[1].interstitialAdCallIndex, 0);
}

TEST_F(AdsManagerTest, ShowAdsNotZeroSuppressesInterstitialsAndBannersButNotRewardedVideos) {
    AdPlaceholder p = Interstitials({N::Cobalt});
    p.rewardedAds = {R::Cobalt};
    p.bannerAd = BannerAdNetwork::Cobalt;
    p.bigBannerAd = BigBannerAdNetwork::Cobalt;
    auto& manager = Make({p});
    StartNetworks(manager);
    // Set after the start, so the networks have advertisements loaded and only this value can hold
    // them back. The value 2 shows that the check is for not zero and not for 1 alone.
    Prefs::SetInt("ShowAds", 2);
    manager.ShowInterstitial(0);
    manager.ShowBanner(0);
    manager.ShowBigBanner(0);
    // Gives a banner its second of load time; checked at once, it would be absent even if it had
    // been requested.
    world.Advance(1.5);
    EXPECT_EQ(TakeAdOnScreen(), "");
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::Top));
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::BottomRight));
    EXPECT_TRUE(manager.ShowRewardedVideo(0));
    EXPECT_EQ(TakeAdOnScreen(), "Cobalt");
}

TEST(AdsManagerRewardedTest, RewardedVideosReportWhetherOneStartedAndRewardOnlyWhenWatchedToTheEnd) {
    struct Case {
        R network;
        RewardedOutcome outcome;
        bool started;
        std::vector<std::string> afterClose;  // the reward and outcome lines, in order
    };
    // A skipped video has no "Reward Given" line on any of the networks tested. Juniper logs an
    // outcome line either way, Cobalt adds the amount when finished, and Saffron starts no
    // rewarded video although it fills like the others.
    const Case cases[] = {
        {R::Cobalt,
         RewardedOutcome::Finished,
         true,
         {"Reward Given", "HandleRewardBasedVideoRewarded event received for 10 coins"}},
        {R::Cobalt, RewardedOutcome::Skipped, true, {}},
        {R::Juniper, RewardedOutcome::Finished, true, {"Reward Given", "Ad Finished. Rewarding player..."}},
        {R::Juniper, RewardedOutcome::Skipped, true, {"Ad Skipped"}},
        {R::Granite, RewardedOutcome::Finished, true, {"Reward Given"}},
        {R::Granite, RewardedOutcome::Skipped, true, {}},
        {R::Saffron, RewardedOutcome::Finished, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.network)) + " " + std::string(EnumName(c.outcome)));
        // A new world for each row, so handlers and loaded videos of one network do not reach the
        // next.
        AdsWorld a;
        auto& m = a.Make({Rewarded({c.network})});
        for (auto& [network, name] : EnumEntries(AdNetworkId{}))
            a.host().behaviour(network).outcome = c.outcome;
        a.StartNetworks(m);
        EXPECT_EQ(m.ShowRewardedVideo(0), c.started);
        std::vector<std::string> rewardLines;
        if (c.started) {
            // Lets the video open and then drops the lines this caused, leaving only what closing
            // it produces.
            a.world.Step(2);
            a.world.TakeLog();
            const std::string shown = a.host().screen().Description();
            EXPECT_EQ(shown.substr(0, shown.find(' ')), std::string(EnumName(c.network)));
            a.host().screen().Close();
            a.world.Step(3);
            // Keeps only lines with the three known beginnings, so other messages from the
            // networks do not affect the comparison, while the order of the kept lines still does.
            for (const std::string& line : a.world.TakeLog())
                if (line.starts_with("Reward") || line.starts_with("Ad ") ||
                    line.starts_with("HandleRewardBasedVideoRewarded"))
                    rewardLines.push_back(line);
        }
        // Also runs for a video that did not start: both lists are then empty.
        EXPECT_EQ(rewardLines, c.afterClose);
    }
}

TEST_F(AdsManagerTest, TheRewardHookWritesTheDebugTextWhenTheSceneHasOne) {
    auto& manager = Make({});
    // Created after the manager, with no step before the hook runs, so the hook has to find the
    // object by the time it is called.
    SceneObject& debug = world.Create("DebugText");
    auto* text = debug.AddComponent<UIText>();
    manager.RewardedAdCompletedCallback();
    EXPECT_EQ(text->text, "Reward Given");
    EXPECT_EQ(Lines("Reward Given"), 1);
}

TEST_F(AdsManagerTest, RewardedVideoWithNothingReadyAndNoFailOverReturnsFalse) {
    // Ad scene 0 asks Saffron, which starts no rewarded video even when filled; ad scene 1 asks
    // Cobalt, which has nothing loaded and no fail-over.
    auto& manager = Make({Rewarded({R::Saffron}), Rewarded({R::Cobalt}, R::None)});
    NeverFill();
    StartNetworks(manager);
    EXPECT_FALSE(manager.ShowRewardedVideo(0));
    EXPECT_FALSE(manager.ShowRewardedVideo(1));
    EXPECT_EQ(manager.adPlaceholdersList[1].rewardedAdCallIndex, 0) << "a one-entry rotation wraps to 0";
}

TEST(AdsManagerConsentTest, ConsentDecidesTheRequestExtrasAndWhatSaffronAndGraniteAreTold) {
    // key and value are the single extra expected on a request, saffron is the consent as the text
    // Saffron receives, and line is the first thing Initialize logs.
    struct Case {
        bool consent;
        std::string key, value, saffron, line;
    };
    const Case cases[] = {
        {true, "color_bg", "9B30FF", "True", "FromAdsTrue"},
        {false, "npa", "1", "False", "FromAdsFalse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AdPlaceholder p;
        p.bannerAd = BannerAdNetwork::Cobalt;
        p.bigBannerAd = BigBannerAdNetwork::Cobalt;
        AdsWorld a;
        auto& m = a.Make({p});
        a.world.TakeLog();
        // Called directly because StartNetworks would throw away the log line checked next. The
        // log was emptied just before, so front() is the first line of the start itself.
        m.Initialize(c.consent);
        EXPECT_EQ(a.world.TakeLog().front(), c.line);
        // The whole map is compared, so a request without consent must carry its own extra and not
        // the other row's as well.
        const std::map<std::string, std::string> extra{{c.key, c.value}};
        EXPECT_EQ(AdsManager::cobaltInterstitial()->lastRequest().extras(), extra);
        // The banners are requested here, after the start, so their extras can be read only from
        // this point on.
        m.ShowBanner(0);
        m.ShowBigBanner(0);
        EXPECT_EQ(AdsManager::banner()->lastRequest().extras(), extra);
        EXPECT_EQ(AdsManager::bigBanner()->lastRequest().extras(), extra);
        EXPECT_TRUE(CobaltRewardBasedVideo::Instance().lastRequest().extras().empty())
            << "the rewarded request carries no consent extra";
        EXPECT_EQ(SaffronSdk::Current().userConsent(), c.saffron);
        EXPECT_EQ(GraniteAgent::Agent().consent(), c.consent);
        EXPECT_EQ(GraniteAgent::Agent().userId(), "demoUserJuniper");
        EXPECT_EQ(AdsManager::userConsent, c.consent);
    }
}

TEST_F(AdsManagerTest, InitialisingTwiceSubscribesTheRewardHandlersTwice) {
    auto& manager = Make({Rewarded({R::Cobalt}), Rewarded({R::Granite})});
    manager.Initialize(true);
    StartNetworks(manager, false);
    EXPECT_EQ(CobaltRewardBasedVideo::Instance().OnAdRewarded.handlerCount(), 2u);
    // Ad scene 0 plays Cobalt and ad scene 1 Granite. Each pass empties the log, so the two
    // expected lines belong to one video: one for each subscription.
    for (int scene : {0, 1}) {
        ASSERT_TRUE(manager.ShowRewardedVideo(scene));
        TakeAdOnScreen();
        world.Step(2);
        EXPECT_EQ(Lines("Reward Given"), 2) << "ad scene " << scene;
    }
}

TEST_F(AdsManagerTest, SaffronEventsAreLoggedAndRewardRecordsParsed) {
    auto& manager = Make({});
    struct Case {
        std::string event;
        std::vector<std::string> lines;
    };
    // The raw event is logged first in every row. A reward line follows only when the record has
    // an amount that is a number and a unit; further fields are ignored, and a record with fewer
    // fields gives no second line.
    const Case cases[] = {
        {"LOADED", {"LOADED"}},
        {"DISPLAYEDINTER", {"DISPLAYEDINTER", "Inter_SaffronShow"}},
        {"VIDEOBEGAN", {"VIDEOBEGAN", "Inter_SaffronShow"}},
        {"REWARDAPPROVEDINFO|2.5|gems", {"REWARDAPPROVEDINFO|2.5|gems", "Rewarded 2.5 gems"}},
        {"REWARDAPPROVEDINFO|10|coins|extra", {"REWARDAPPROVEDINFO|10|coins|extra", "Rewarded 10 coins"}},
        {"REWARDAPPROVEDINFO", {"REWARDAPPROVEDINFO"}},
        {"REWARDAPPROVEDINFO|2.5", {"REWARDAPPROVEDINFO|2.5"}},
        {"REWARDDENIED|2|gems", {"REWARDDENIED|2|gems"}},
        {"REWARDAPPROVEDINFO|lots|gems",
         {"REWARDAPPROVEDINFO|lots|gems",
          "AdsManager: Saffron reward amount \"lots\" is not a number; ignored"}},
    };
    world.TakeLog();
    for (const Case& c : cases) {
        manager.onSaffronEventReceived(c.event);
        EXPECT_EQ(world.TakeLog(), c.lines) << c.event;
    }
}

TEST_F(AdsManagerTest, BannersShowPerAdSceneAndHideWhateverShowedThem) {
    AdPlaceholder withBanners;
    withBanners.bannerAd = BannerAdNetwork::Cobalt;
    withBanners.bigBannerAd = BigBannerAdNetwork::Cobalt;
    auto& manager = Make({withBanners, AdPlaceholder{}});
    StartNetworks(manager);
    // The second record keeps its defaults and names no banner network. The wait that follows is
    // longer than a banner's load time, so a banner requested by mistake would be visible.
    manager.ShowBanner(1);
    manager.ShowBigBanner(1);
    world.Advance(1.5);
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::Top)) << "ad scene 1 has no banner";
    manager.ShowBanner(0);
    manager.ShowBigBanner(0);
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::Top)) << "a fresh banner takes its load time";
    world.Advance(1.5);
    EXPECT_TRUE(host().screen().BannerShowing(BannerSlot::Top));
    EXPECT_TRUE(host().screen().BannerShowing(BannerSlot::BottomRight));
    // Hiding takes effect without a step, and each of the two calls leaves the other banner slot
    // alone.
    manager.HideBanner();
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::Top));
    EXPECT_TRUE(host().screen().BannerShowing(BannerSlot::BottomRight));
    manager.HideBigBanner();
    EXPECT_FALSE(host().screen().BannerShowing(BannerSlot::BottomRight));
}

}  // namespace
}  // namespace hh
