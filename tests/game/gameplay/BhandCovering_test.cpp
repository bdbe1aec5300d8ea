#include "game/gameplay/BhandCovering.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

TEST(BhandCoveringTest, BringsItsObjectInOneSecondOfGameTimeAfterItStarts) {
    test::ObjectiveWorld s;
    SceneObject& cover = *s.Inactive("Cover");
    auto& covering = s.world.Add<BhandCovering>(s.world.Create("Covering"));
    covering.ObjToEnable = &cover;
    s.world.Step();
    const int startFrame = Time::frameCount;

    // Game time stands still for a while: the second is of game time.
    Time::timeScale = 0;
    s.world.Step(10);
    Time::timeScale = 1;
    ASSERT_GT(s.FramesUntil([&] { return cover.activeSelf(); }), 0);
    EXPECT_EQ(Time::frameCount - startFrame, 10 + 32);
}

}  // namespace
}  // namespace hh
