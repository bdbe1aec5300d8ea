#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "game/RegisterGame.h"
#include "tests/support/World.h"

namespace hh {
namespace {

class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() { RegisterGame(TypeRegistry::Instance()); }

    test::World world;
};

TEST_F(AdsManagerTest, FirstManagerIsTheInstanceKeptAcrossLoadsAndLaterCopiesGo) {
    EXPECT_EQ(AdsManager::Instance, nullptr) << "a new runtime starts without one";
    SceneObject& first = world.Create("AdsManager");
    auto& manager = world.Add<AdsManager>(first);
    EXPECT_EQ(AdsManager::Instance, &manager);
    EXPECT_EQ(first.scene(), &world.runtime().keptScene());

    Ref<SceneObject> second = &world.Create("AdsManager");
    world.Add<AdsManager>(*second);
    world.Step();
    EXPECT_FALSE(second) << "the later copy destroys its own object";
    EXPECT_EQ(AdsManager::Instance, &manager);
}

TEST_F(AdsManagerTest, InterstitialRequestsAreLoggedByAdSceneAndUnknownOnesIgnored) {
    auto& manager = world.Add<AdsManager>(world.Create("AdsManager"));
    struct Case {
        int adScene;
        std::string line;
    };
    const Case cases[] = {
        {0, "AdsManager: interstitial requested for Mainmenu"},
        {4, "AdsManager: interstitial requested for Complete"},
        {5, "AdsManager: interstitial requested for Fail"},
        {8, "AdsManager: interstitial requested for SelectionScene"},
        {9, "AdsManager: interstitial requested for unknown ad scene 9; ignored"},
        {-1, "AdsManager: interstitial requested for unknown ad scene -1; ignored"},
    };
    world.TakeLog();
    for (const Case& c : cases) {
        manager.ShowInterstitial(c.adScene);
        EXPECT_EQ(world.TakeLog(), std::vector<std::string>{c.line});
    }
}

}  // namespace
}  // namespace hh
