/*
 * Checks that the hint text follows the stored level and that the button toggles the pop-up. The
 * level is stored before the world steps, since the text is filled in that first frame, even when
 * the hint component was added before the level manager. ShowHint only switches the pop-up object
 * on and off.
 */
#include "game/gameplay/SetHints.h"

#include <gtest/gtest.h>

#include "engine/core/Prefs.h"
#include "engine/ui/UIText.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

TEST(SetHintsTest, ThePopUpReadsTheHintOfTheStoredLevel) {
    struct Case {
        int level;
        const char* hint;
    };
    const Case cases[] = {
        {1, "-Red dot in map shows Enemy\n-Blue Circle shows destination\n-Green Circle shows hiding spot"},
        {2, "Check rooms to find clues"},
        {4, "Go to the neighbour's bedrooom"},
        {9, "Find the mobile phone"},
        {10, "Escape from house"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        test::ObjectiveWorld s;
        // The stored level, as a level started from level select: the manager reads it at start.
        s.levelManager->isDebugging = false;
        Prefs::SetInt("level", c.level);
        // The pop-up starts closed with the text inside it, so SetHints sits on a separate, active
        // button and can start regardless.
        SceneObject& popup = *s.Inactive("HintPopup");
        auto& text = s.world.Add<UIText>(s.world.Create("HintText", &popup));
        // A visible placeholder, so that text which was never written cannot pass for a hint.
        text.text = "unset";
        auto& hints = s.world.Add<SetHints>(s.world.Create("HintButton"));
        hints.hintPopup = &popup;
        hints.HintText = &text;
        s.world.Step();

        EXPECT_EQ(text.text, c.hint);
        // The hint list counts from 0, so level 9 reads entry 8.
        EXPECT_EQ(hints.levelHints()[static_cast<std::size_t>(c.level - 1)], c.hint);
    }
}

TEST(SetHintsTest, AHintPopUpStandingBeforeTheLevelManagerStillReadsTheStoredLevel) {
    test::World world;
    RegisterGame(TypeRegistry::Instance());
    Prefs::SetInt("level", 9);
    auto& hints = world.Add<SetHints>(world.Create("HintButton"));
    hints.hintPopup = &world.Create("HintPopup");
    auto& text = world.Add<UIText>(world.Create("HintText"));
    hints.HintText = &text;
    // The level manager starts after the pop-up and only then knows the stored level.
    world.Add<ScriptManager>(world.Create("GameManager"));
    world.Step();
    EXPECT_EQ(text.text, "Find the mobile phone");
}

TEST(SetHintsTest, TheHintButtonOpensAndClosesThePopUp) {
    test::ObjectiveWorld s;
    SceneObject& popup = *s.Inactive("HintPopup");
    auto& hints = s.world.Add<SetHints>(s.world.Create("HintButton"));
    hints.hintPopup = &popup;
    hints.HintText = &s.world.Add<UIText>(s.world.Create("HintText"));
    s.world.Step();

    std::vector<bool> shown;
    // Three presses from the closed state show that each one reverses the last, not that the first
    // merely opens it.
    for (int press = 0; press < 3; ++press) {
        hints.ShowHint();
        shown.push_back(popup.activeSelf());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace hh
