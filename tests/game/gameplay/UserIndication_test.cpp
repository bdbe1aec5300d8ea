/*
 * Walks a player into a trigger zone and checks which instruction panel, text and control emphasis
 * appear, and for how long. IndicationScene wires one UserIndication to a panel, a stick and two
 * buttons, and the tests then drive it by moving the player and stepping the world. The counter
 * field selects the instruction, and canDestroy decides whether the zone survives its first
 * showing. Results are read from the scene objects themselves, so a test sees what a player would
 * see. Timing is counted in frames, at 32 to the second.
 */
#include "game/gameplay/UserIndication.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/UIText.h"
#include "kits/tween/TweenScale.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// An indication at the origin; the instruction panel (inactive, its text on a grandchild), the
// stick, and the run and hint buttons with their pulses off.
struct IndicationScene : test::ObjectiveWorld {
    IndicationScene() {
        panel = Inactive("Description");
        SceneObject& frame = world.Create("Frame", panel);
        // The text sits two levels below the panel, so a lookup that stopped at direct children
        // would not find it.
        text = &world.Add<UIText>(world.Create("Text", &frame));
        joystick = &world.Create("Joystick");
        run = &world.Create("RunButton");
        hint = &world.Create("HintButton");
        runPulse = &world.Add<TweenScale>(*run);
        hintPulse = &world.Add<TweenScale>(*hint);
        // Both pulses start off, so one found enabled later was switched on by the indication.
        runPulse->SetEnabled(false);
        hintPulse->SetEnabled(false);

        spot = &Zone("Indication", {0, 0, 0});
        indication = &world.Add<UserIndication>(*spot);
        indication->description = panel;
        indication->joystick = joystick;
        indication->btnRun = run;
        indication->btnHint = hint;
        // One frame passes with everything wired up before a test changes the counter or moves the
        // player.
        world.Step();
    }

    // What the controls look like: stick, run button, run pulse, hint pulse.
    std::vector<bool> Controls() const {
        // The order must match the whileShown lists and the literal vectors in the tests, since
        // they are compared element by element.
        return {joystick->activeSelf(), run->activeSelf(), runPulse->enabled(), hintPulse->enabled()};
    }

    SceneObject* panel = nullptr;
    UIText* text = nullptr;
    SceneObject* joystick = nullptr;
    SceneObject* run = nullptr;
    SceneObject* hint = nullptr;
    TweenScale* runPulse = nullptr;
    TweenScale* hintPulse = nullptr;
    SceneObject* spot = nullptr;
    UserIndication* indication = nullptr;
};

// The scene is a struct of its own so that the table test can build a new one for each case, while
// TEST_F tests inherit a single one.
class UserIndicationTest : public ::testing::Test, public IndicationScene {};

TEST(UserIndicationTableTest, EachInstructionShowsItsTextAndEmphasisForExactlyFourSeconds) {
    struct Case {
        int counter;
        const char* text;
        std::vector<bool> whileShown;  // stick, run button, run pulse, hint pulse
    };
    const Case cases[] = {
        {0, "Swipe to look around.", {true, true, false, false}},
        {1, "Observe the movement of door.", {false, false, false, false}},
        {2, "Enter quickly when the door is open.", {true, true, true, false}},
        {3, "Press this button to take hints.", {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        // Each case needs a new scene, because an indication left at its default canDestroy
        // removes its own object after one showing.
        IndicationScene s;
        s.indication->counter = c.counter;
        // The Ref turns false once the object is destroyed, where the raw pointer in s.spot would
        // dangle.
        Ref<SceneObject> spot(s.spot);

        s.player->transform().SetPosition({0, 0, 0});
        const int shownAt = s.FramesUntil([&] { return s.panel->activeSelf(); });
        ASSERT_GT(shownAt, 0);
        EXPECT_EQ(s.text->text, c.text);
        EXPECT_EQ(s.Controls(), c.whileShown);

        // 4 s are 128 frames, counted from the frame of the entry.
        s.world.Step(127);
        EXPECT_TRUE(s.panel->activeSelf());
        EXPECT_EQ(s.Controls(), c.whileShown);
        // This is frame 128 (4 s at 32 frames a second), the first on which the panel may be gone;
        // the checks above hold it open through frame 127.
        s.world.Step();
        EXPECT_FALSE(s.panel->activeSelf());
        // Hiding brings back the stick and run button that counter 1 had hidden and stops the
        // pulses of counters 2 and 3, so one expectation fits all four cases.
        EXPECT_EQ(s.Controls(), (std::vector<bool>{true, true, false, false}));
        s.world.Step();
        EXPECT_FALSE(spot) << "shown once, then gone for good";
    }
}

TEST_F(UserIndicationTest, OneThatStaysShowsAgainOnlyAfterItHasHidden) {
    indication->canDestroy = false;
    indication->counter = 1;
    player->transform().SetPosition({0, 0, 0});
    ASSERT_GT(FramesUntil([&] { return panel->activeSelf(); }), 0);
    const int shownFrame = Time::frameCount;

    // Out and back in while it shows: no second showing, the first one's four seconds stand.
    PlayerAway();
    // Half a metre off the centre is still inside the zone, so this counts as a second entry.
    PlayerTo({0.5f, 0, 0});
    ASSERT_GT(FramesUntil([&] { return !panel->activeSelf(); }), 0);
    // The two moves above use up frames of their own, so the duration is taken from the frame
    // counter; a restarted timer would give more than 128.
    EXPECT_EQ(Time::frameCount - shownFrame, 128);
    EXPECT_TRUE(joystick->activeSelf());

    world.Advance(1);
    EXPECT_TRUE(spot->activeSelf()) << "kept";
    EXPECT_FALSE(panel->activeSelf()) << "standing inside shows nothing new";
    PlayerAway();
    // Leaving and entering again after the panel has hidden is what triggers a new showing, and
    // counter 1 hides the stick once more.
    PlayerTo({0, 0, 0});
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(joystick->activeSelf());
}

TEST_F(UserIndicationTest, MissingControlsAreSkipped) {
    // Without the stick the run button stays too; without the buttons nothing pulses.
    for (int counter : {1, 2, 3}) {
        SCOPED_TRACE("counter " + std::to_string(counter));
        // One indication serves all three passes, so it must outlive each showing.
        indication->canDestroy = false;
        indication->counter = counter;
        indication->joystick = nullptr;
        // Counter 1 would normally hide the run button. It is supplied here to show that it stays
        // visible when the stick is missing; the other counters run without it.
        indication->btnRun = counter == 1 ? Ref<SceneObject>(run) : nullptr;
        indication->btnHint = nullptr;
        PlayerTo({0, 0, 0});
        EXPECT_TRUE(panel->activeSelf());
        // Controls() reads the scene's own pointers, so it still works after the indication's
        // fields have been cleared.
        EXPECT_EQ(Controls(), (std::vector<bool>{true, true, false, false}));
        world.Advance(4);
        EXPECT_FALSE(panel->activeSelf());
        // Stepping out ends this visit, so the next pass begins with a new entry.
        PlayerAway();
    }
}

TEST_F(UserIndicationTest, OthersThanThePlayerShowNothing) {
    SceneObject& neighbour = world.Create("Neighbour");
    neighbour.tag = "Chacha";
    // The mover gives the neighbour a body that can meet the zone, which leaves its tag as the
    // reason it is ignored.
    world.Add<CharacterMover>(neighbour);
    StepPhysics();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(indication->showing());
}

}  // namespace
}  // namespace hh
