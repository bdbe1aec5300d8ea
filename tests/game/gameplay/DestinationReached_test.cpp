/*
 * Drives objective points through a small stepped world and checks what entering one does:
 * completing the level, showing a button, handing over an item or waking the next point. A test
 * builds its points, sets their fields, steps the world once and only then moves the player with
 * PlayerTo and PlayerAway. Results are read from the shared level manager, from Completions() and
 * from agaya, which remembers that the player is inside. Because a point reacts to the entry and
 * not to the stay, whatever decides the outcome has to be set before the player moves in.
 */
#include "game/gameplay/DestinationReached.h"

#include <gtest/gtest.h>

#include "kits/minimap/MinimapMarker.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// Objective points in a row along x, each a 2 m trigger with a minimap marker, the level manager
// of the base world on `Gm`.
class DestinationReachedTest : public ::testing::Test, public test::ObjectiveWorld {
protected:
    // The argument is the level that the level manager plays.
    DestinationReachedTest() : ObjectiveWorld(3) {}

    // Returns the point before any step has run, so a test can still fill in its fields or switch
    // its object off.
    DestinationReached& Point(const std::string& name, Vector3 position) {
        SceneObject& o = Zone(name, position);
        o.tag = "destination";
        world.Add<MinimapMarker>(o);
        auto& point = world.Add<DestinationReached>(o);
        point.Gm = gm;
        return point;
    }
};

TEST(DestinationReachedFinalTest, CompletesTheLevelOnlyWhenTheKillsAreDone) {
    struct Case {
        int totalKillCount;
        int killCount;
        bool completes;
    };
    // Kills count as done when they are at least the total: {1, 3} completes with more than
    // needed, {2, 1} is one short, and {0, 0} asks for none.
    const Case cases[] = {{0, 0, true}, {2, 1, false}, {2, 2, true}, {1, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.killCount) + " of " + std::to_string(c.totalKillCount) + " kills");
        // A new world for each row, so that Completions() starts from zero.
        test::ObjectiveWorld s;
        SceneObject& o = s.Zone("Goal", {0, 0, 0});
        auto& goal = s.world.Add<DestinationReached>(o);
        goal.Gm = s.gm;
        goal.isFinalTask = true;
        s.levelManager->totalKillCount = c.totalKillCount;
        s.levelManager->killCount = c.killCount;
        s.world.Step();

        s.PlayerTo({0, 0, 0});
        EXPECT_EQ(s.levelManager->levelcomplete, c.completes);
        EXPECT_EQ(s.Completions(), c.completes ? 1 : 0);
        // The entry is remembered even when the kills fall short, so an unmet point is not tried
        // again until the player has left.
        EXPECT_TRUE(goal.agaya);
        // Standing on it completes nothing more.
        s.world.Advance(1);
        EXPECT_EQ(s.Completions(), c.completes ? 1 : 0);
    }
}

TEST_F(DestinationReachedTest, AFinalPointLeftUnmetWaitsForThePlayerToComeBack) {
    DestinationReached& goal = Point("Goal", {0, 0, 0});
    goal.isFinalTask = true;
    levelManager->totalKillCount = 2;
    levelManager->killCount = 1;
    world.Step();

    PlayerTo({0, 0, 0});
    EXPECT_FALSE(levelManager->levelcomplete);
    // The count now meets the total of 2, but the check was made on entry, with 1 of 2, and a
    // further second inside does not repeat it.
    levelManager->killCount = 2;
    world.Advance(1);
    EXPECT_FALSE(levelManager->levelcomplete) << "the kill while inside is not enough";

    PlayerAway();
    EXPECT_FALSE(goal.agaya);
    // Half a metre off centre is still inside the trigger, so this is a fresh entry, now with 2 of
    // 2 kills.
    PlayerTo({0.5f, 0, 0});
    EXPECT_TRUE(levelManager->levelcomplete);
    EXPECT_EQ(Completions(), 1);
}

TEST_F(DestinationReachedTest, OnlyThePlayerCountsAndOnlyOnceWhileInside) {
    DestinationReached& goal = Point("Goal", {0, 0, 0});
    goal.isFinalTask = true;
    // The neighbour has a CharacterMover but not the player's tag, so moving it onto the point
    // tests that the point picks out who enters.
    SceneObject& neighbour = world.Create("Neighbour");
    neighbour.tag = "Chacha";
    neighbour.transform().SetPosition({20, 0, 0});
    world.Add<CharacterMover>(neighbour);
    world.Step();

    neighbour.transform().SetPosition({0, 0, 0});
    StepPhysics();
    // An ignored visitor must not set agaya either, or it would block the player's own entry.
    EXPECT_FALSE(goal.agaya);
    EXPECT_FALSE(levelManager->levelcomplete);

    // A point that has already been entered ignores the next entry until the player leaves.
    goal.agaya = true;
    PlayerTo({0, 0, 0});
    EXPECT_FALSE(levelManager->levelcomplete);
}

TEST_F(DestinationReachedTest, AnInteractionButtonShowsWhileThePlayerStandsThereAndHandsNothingOn) {
    DestinationReached& book = Point("Book", {0, 0, 0});
    // With a button set, entry shows the button and stops there: nextTask stays inactive and the
    // point itself stays active.
    book.btnInteract = Inactive("InteractButton");
    book.nextTask = Inactive("Next");
    world.Step();

    PlayerTo({0, 0, 0});
    EXPECT_TRUE(book.btnInteract->activeSelf());
    EXPECT_FALSE(book.nextTask->activeSelf());
    EXPECT_TRUE(book.gameObject().activeSelf());

    PlayerAway();
    EXPECT_FALSE(book.btnInteract->activeSelf());
    EXPECT_FALSE(book.agaya);
}

TEST_F(DestinationReachedTest, TakingAnItemInHandLeavesTheTorchOffAndBlockedAndHandsOn) {
    DestinationReached& drawer = Point("Drawer", {0, 0, 0});
    // The animator bool marks this point as one that gives an item: entry sets that bool on the
    // player's animator and raises HoldingItem. The chain test leaves it unset, and there the
    // torch stays lit.
    drawer.PlayerAnimBool = "HoldKey";
    drawer.ObjToOpen = Inactive("KeyInHand");
    drawer.nextTask = Inactive("StudyDoor");
    drawer.objToClose = &world.Create("DrawerGlow");
    auto* marker = drawer.GetComponent<MinimapMarker>();
    world.Step();
    // This call lights the torch, as the assertion after it confirms; without that, the later
    // checks that it went out would prove nothing.
    levelManager->TorchToggle(false);
    ASSERT_TRUE(torch->activeSelf());
    ASSERT_TRUE(marker->isShown());

    PlayerTo({0, 0, 0});
    EXPECT_FALSE(levelManager->torchEnabled());
    EXPECT_FALSE(torch->activeSelf());
    EXPECT_FALSE(playerAnimator->GetBool("Torch"));
    EXPECT_TRUE(ScriptManager::HoldingItem);
    EXPECT_TRUE(playerAnimator->GetBool("HoldKey"));
    EXPECT_TRUE(drawer.ObjToOpen->activeSelf());
    EXPECT_TRUE(drawer.nextTask->activeSelf());
    EXPECT_FALSE(drawer.objToClose->activeSelf());
    EXPECT_TRUE(marker->itemHidden());
    EXPECT_FALSE(marker->isShown());
    EXPECT_FALSE(drawer.gameObject().activeSelf());

    // The same call that lit the torch above now has no effect.
    levelManager->TorchToggle(false);
    EXPECT_FALSE(torch->activeSelf()) << "the torch stays off while the item is in hand";
}

TEST_F(DestinationReachedTest, AChainHandsOnPointByPointToTheFinalOne) {
    DestinationReached& first = Point("MapPiece1", {0, 0, 0});
    DestinationReached& second = Point("MapPiece2", {10, 0, 0});
    DestinationReached& last = Point("MapPiece3", {20, 0, 0});
    // The links are the points' objects, not their components: handing on activates the next
    // object and deactivates the current one.
    first.nextTask = &second.gameObject();
    second.nextTask = &last.gameObject();
    last.isFinalTask = true;
    second.gameObject().SetActive(false);
    last.gameObject().SetActive(false);
    world.Step();
    levelManager->TorchToggle(false);

    // An inactive point does not react: the player passes the last one first.
    PlayerTo({20, 0, 0});
    EXPECT_FALSE(levelManager->levelcomplete);

    PlayerTo({0, 0, 0});
    EXPECT_FALSE(first.gameObject().activeSelf());
    EXPECT_TRUE(second.gameObject().activeSelf());
    // No item: the torch and the hand are as they were.
    EXPECT_TRUE(levelManager->torchEnabled());
    EXPECT_FALSE(ScriptManager::HoldingItem);

    PlayerTo({10, 0, 0});
    EXPECT_TRUE(last.gameObject().activeSelf());
    EXPECT_FALSE(levelManager->levelcomplete);
    // The spot that did nothing on the first pass completes the level now, because the second
    // point has activated it.
    PlayerTo({20, 0, 0});
    EXPECT_TRUE(levelManager->levelcomplete);
    EXPECT_EQ(Completions(), 1);
}

// With no button, no next task and no final flag, entry sets agaya and changes nothing else: the
// point stays active and its marker stays on the map.
TEST_F(DestinationReachedTest, APointWithNothingToDoOnlyRemembersThePlayer) {
    DestinationReached& point = Point("Nowhere", {0, 0, 0});
    world.Step();
    PlayerTo({0, 0, 0});
    EXPECT_TRUE(point.agaya);
    EXPECT_TRUE(point.gameObject().activeSelf());
    EXPECT_TRUE(point.GetComponent<MinimapMarker>()->isShown());
}

}  // namespace
}  // namespace hh
