/*
 * Checks the loading overlay in its two courses: playing its animation through, or skipping
 * straight to the menu. The static iterator chooses between them and the "ShowAds" preference
 * decides whether a skip asks for an advertisement. No animation runs here, so the first test
 * calls the animation's moments itself, in their order, and looks at the sound, the panel and the
 * buttons after them.
 */
#include "game/frontend/LoadingTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/game/frontend/OverlayWorld.h"

namespace hh {
namespace {

// Four seconds of mono silence; the tests tell the clips apart by name.
std::shared_ptr<AudioClip> Clip(const char* name) {
    return std::make_shared<AudioClip>(name, std::vector<float>(22050 * 4, 0.0f), 1, 22050);
}

// The source keeps its own clip for the first sound, and the timer's Sound replaces it at the
// second. Audio is not wired here, so the timer has to find the source itself.
LoadingTimer& AddTimer(test::OverlayWorld& w) {
    auto& source = w.world.Add<AudioSource>(*w.overlay);
    source.clip = Clip("heartbeat");
    auto& timer = w.world.Add<LoadingTimer>(*w.overlay);
    timer.Sound = Clip("creak");
    timer.tweenObjects = {w.play, w.quit};
    return timer;
}

TEST(LoadingTimer, TheFirstEntryLogsTheSplashAdAfterThreeSecondsAndEndsWithTheAnimation) {
    test::OverlayWorld w;
    LoadingTimer& timer = AddTimer(w);
    w.world.Step();  // it starts
    w.world.Advance(3 - 1.0 / 60);
    EXPECT_FALSE(w.world.LogHas("splash ad"));
    w.world.Step();
    EXPECT_TRUE(w.world.LogHas("splash ad"));
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_FALSE(w.world.LogHas("interstitial")) << "no advertisement on the first entry";

    // The animation's moments, in order.
    timer.Sound1();
    AudioSource& audio = *timer.Audio;
    EXPECT_EQ(audio.clip->name(), "heartbeat");
    EXPECT_TRUE(audio.isPlaying());
    timer.SlowVolume();
    EXPECT_FLOAT_EQ(audio.volume, 0.3f);
    timer.Sound2();
    EXPECT_EQ(audio.clip->name(), "creak");
    EXPECT_TRUE(audio.isPlaying());
    timer.Stop();
    EXPECT_FALSE(audio.isPlaying());
    // Emptying the log first lets the next comparison demand exactly one line from EndAnimation.
    w.world.TakeLog();
    timer.EndAnimation();
    EXPECT_EQ(w.world.TakeLog(), std::vector<std::string>{"MenuCall1"});
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_TRUE(test::OverlayWorld::Sliding(w.play));
    EXPECT_TRUE(test::OverlayWorld::Sliding(w.quit));
    // A count of 1 is what makes the next entry skip.
    EXPECT_EQ(LoadingTimer::iterator, 1);
}

TEST(LoadingTimer, ALaterEntrySkipsToTheMenuWithOneMainMenuAdvertisement) {
    struct Case {
        int iterator;
        int showAds;
        bool skips;
        int ads;
    };
    const Case cases[] = {
        {1, 0, true, 1},
        {1, 1, true, 0},
        // Played twice: the skip test is "exactly once", so it plays again.
        {2, 0, false, 0},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs into one number: 11 is iterator 1 with ShowAds 1.
        SCOPED_TRACE(c.iterator * 10 + c.showAds);
        test::OverlayWorld w;
        // Both inputs are set before the timer exists, so it finds them however early it reads
        // them.
        LoadingTimer::iterator = c.iterator;
        Prefs::SetInt("ShowAds", c.showAds);
        AddTimer(w);
        w.world.Step();
        EXPECT_EQ(!w.panel->activeSelf(), c.skips);
        EXPECT_EQ(test::OverlayWorld::Sliding(w.play), c.skips);
        // Four seconds go past the three-second splash delay, so a count of 0 shows that a skipped
        // entry does not log it late either.
        w.world.Advance(4);
        const auto log = w.world.TakeLog();
        EXPECT_EQ(test::CountLines(log, "interstitial requested for Mainmenu"), c.ads);
        EXPECT_EQ(test::CountLines(log, "splash ad"), c.skips ? 0 : 1);
    }
}

}  // namespace
}  // namespace hh
