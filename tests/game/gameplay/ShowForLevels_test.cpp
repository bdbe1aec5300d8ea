/*
 * Puts ShowForLevels into worlds at different levels and checks, after one frame, whether its
 * object is visible.
 */
#include "game/gameplay/ShowForLevels.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/gameplay/ScriptManager.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// Content of some levels only: shown inside the range, hidden outside it, whatever it was before.
TEST(ShowForLevels, ShowsItsObjectsOnlyInItsLevels) {
    struct Case {
        int level;
        bool startsActive;
        bool shown;
    };
    // Levels 7 and 10 are the two ends of the range and both count as inside; 6 is the nearest
    // level outside. Cases 6 and 7 start in the opposite state, so the component has to switch the
    // object both ways.
    for (const Case& c : {Case{6, true, false}, Case{7, false, true}, Case{9, false, true},
                          Case{10, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.level);
        test::ObjectiveWorld game(c.level);
        SceneObject& storm = game.world.Create("Storm");
        storm.SetActive(c.startsActive);
        auto& show = game.world.Add<ShowForLevels>(game.world.Create("StormSwitch"));
        show.GM = game.gm;
        show.fromLevel = 7;
        show.toLevel = 10;
        // The empty entry must be passed over without harm to the rest of the list.
        show.objects = {&storm, nullptr};
        game.world.Step();
        EXPECT_EQ(storm.activeSelf(), c.shown);
    }
}

}  // namespace
}  // namespace hh
