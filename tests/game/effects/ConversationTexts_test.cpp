/*
 * Plays a scripted dialogue in a simulated world and checks how it takes control from the player,
 * types its lines and then either completes the level or hands control back. The fixture builds
 * the level manager, player, panel, text and map first; each test then adds the dialogue, adjusts
 * its options and steps time. With the fixture's timing the panel opens after 1 s and each line
 * holds it for 2 s, so n lines end at about 1 + 2n seconds. The checks are placed just before and
 * just after those moments.
 */
#include "game/effects/ConversationTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/ui/RegisterEngineUI.h"
#include "engine/ui/UIGroup.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RegisterKitPlayer.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A two-line dialogue (1 s opening wait, lines 2 s apart) beside a level manager wired just
// enough to run its result routine, a locked-out pair of objects and a player.
class ConversationTextsTest : public ::testing::Test {
protected:
    ConversationTextsTest() {
        TypeRegistry& registry = TypeRegistry::Instance();
        RegisterEngineUI(registry);
        RegisterEngineAudio(registry);
        RegisterEngineAnimation(registry);
        RegisterKitPlayer(registry);
        RegisterGame(registry);

        SceneObject& playerObject = world.Create("Player");
        player = &world.Add<PlayerController>(playerObject);

        SceneObject& gm = world.Create("GameManager");
        world.Add<AudioSource>(gm);
        world.Add<AnimateText>(gm);
        manager = &world.Add<ScriptManager>(gm);
        manager->isDebugging = true;
        manager->level = 2;
        manager->player = &playerObject;
        manager->gameUIContainer = &world.Create("GameUI");
        manager->map = &world.Create("MapUI");
        manager->joystick = &world.Create("Joystick");
        SceneObject& completePanel = world.Create("CompletePanel");
        completePanel.SetActive(false);
        manager->levelCompleteContainer = &completePanel;

        hudA = &world.Create("HudA");
        hudB = &world.Create("HudB");
        panel = &world.Create("ConversationPanel");
        // Starts hidden, so finding it active shows that the dialogue opened it.
        panel->SetActive(false);
        text = &world.Add<UIText>(world.Create("ConvText"));
        // Old text that the dialogue has to clear, which lets a test tell that the panel was
        // opened even if it closed again at once.
        text->text = "left over";
        mapObject = &world.Create("Map");
        mapGroup = &world.Add<UIGroup>(*mapObject);
        dialogueObject = &world.Create("Dialogue");
        world.Add<AnimateText>(*dialogueObject);
    }

    // Added last, on an active object: it starts with the next frame.
    ConversationTexts& AddDialogue(std::vector<std::string> lines) {
        // The component does not start until the next step, so a test can still change the options
        // through the returned reference.
        auto& d = world.Add<ConversationTexts>(*dialogueObject);
        d.cutSceneWait = 1;
        d.WaitBetweenTexts = 2;
        d.ObjToDisable = {hudA, hudB};
        d.ConversationPanel = panel;
        d.Gm = &manager->gameObject();
        d.conversation = std::move(lines);
        d.convText = text;
        d.MapObject = mapObject;
        return d;
    }

    void TearDown() override {
        // Runs after every test in this fixture, so an exception that was only logged still fails
        // the test.
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    test::World world;
    PlayerController* player = nullptr;
    ScriptManager* manager = nullptr;
    SceneObject* hudA = nullptr;
    SceneObject* hudB = nullptr;
    SceneObject* panel = nullptr;
    UIText* text = nullptr;
    SceneObject* mapObject = nullptr;
    UIGroup* mapGroup = nullptr;
    SceneObject* dialogueObject = nullptr;
};

TEST_F(ConversationTextsTest, CompletePathTypesEachLineThenCompletesTheLevel) {
    AddDialogue({"Hello there", "Run"});
    // The first frame alone must lock the player and hide the listed objects, while the panel
    // waits for the opening delay.
    world.Step();
    EXPECT_TRUE(player->movementLock);
    EXPECT_FALSE(hudA->activeSelf());
    EXPECT_FALSE(hudB->activeSelf());
    EXPECT_FALSE(panel->activeSelf());

    // Just past the 1 s wait, but before the first letter, which comes four frames after typing
    // begins.
    world.Advance(1.05);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text, "") << "the panel opens on an empty text";

    // About 2.5 s in all. Eleven letters at four frames each take some 0.73 s, so the first line
    // has been complete for a while.
    world.Advance(1.45);
    EXPECT_EQ(text->text, "Hello there");
    // About 3.1 s in all: the second line began near 3 s and has had time for one letter but not
    // for two.
    world.Advance(0.6);
    EXPECT_EQ(text->text, "R") << "the second line starts 2 s after the first";
    EXPECT_FALSE(world.LogHas("level Complete"));

    // Past 5 s, where the second line's 2 s run out and the dialogue ends.
    world.Advance(2.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(manager->levelcomplete);
    EXPECT_TRUE(world.LogHas("level Complete"));
    // The level is over: the player stays locked and the hidden objects stay off.
    EXPECT_TRUE(player->movementLock);
    EXPECT_FALSE(hudA->activeSelf());
    EXPECT_FALSE(hudB->activeSelf());
}

TEST_F(ConversationTextsTest, TooFewKillsCloseThePanelWithoutCompleting) {
    manager->totalKillCount = 2;
    // One kill of the two required, so the manager does not accept the level as complete when the
    // dialogue asks for it.
    manager->killCount = 1;
    AddDialogue({"Not yet"});
    world.Advance(4.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(manager->levelcomplete);
    // The dialogue does not fall back to handing control over: the player remains locked and the
    // objects stay hidden.
    EXPECT_TRUE(player->movementLock);
    EXPECT_FALSE(hudA->activeSelf());
}

TEST_F(ConversationTextsTest, HandBackPathUnlocksThePlayerAndRestoresObjects) {
    // Set before the first step, so the dialogue takes the path that returns control instead of
    // completing the level.
    AddDialogue({"Go on"}).canComplete = false;
    // The only line ends at 1 + 2 = 3 s, so 2.9 s lies just before the end and the next 0.2 s go
    // past it.
    world.Advance(2.9);
    EXPECT_TRUE(player->movementLock);
    EXPECT_TRUE(panel->activeSelf());

    world.Advance(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(player->movementLock);
    EXPECT_TRUE(hudA->activeSelf());
    EXPECT_TRUE(hudB->activeSelf());
    EXPECT_FALSE(manager->levelcomplete);
    // Without isCutScene, the dialogue's object stays active afterwards.
    EXPECT_TRUE(dialogueObject->activeSelf());
}

TEST_F(ConversationTextsTest, EmptyConversationShowsAndHidesThePanelInOneStep) {
    AddDialogue({});
    world.Advance(0.9);
    EXPECT_FALSE(manager->levelcomplete);
    // With no lines there is nothing to hold the panel after the opening wait, so the level
    // completes at about 1 s.
    world.Advance(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(text->text, "") << "the panel was opened, clearing the text, and closed again";
    EXPECT_TRUE(manager->levelcomplete);
}

TEST_F(ConversationTextsTest, CutSceneHidesTheMapAndDeactivatesItselfAtTheEnd) {
    auto& d = AddDialogue({"Look"});
    d.isCutScene = true;
    d.canComplete = false;
    world.Step();
    // The map is hidden through its group's alpha, and must be so from the first frame.
    EXPECT_EQ(mapGroup->alpha, 0);

    world.Advance(3.1);
    // Visible again although the dialogue's own object has been switched off by now.
    EXPECT_EQ(mapGroup->alpha, 1);
    EXPECT_FALSE(dialogueObject->activeSelf());
    // The rest of the last step still runs after the object went inactive.
    EXPECT_FALSE(player->movementLock);
    EXPECT_TRUE(hudA->activeSelf());
}

TEST_F(ConversationTextsTest, SetsThePlayerAnimatorTriggerAtStart) {
    auto& animator = world.Add<AnimationController>(world.Create("CutScenePlayer"));
    auto& d = AddDialogue({"Hi"});
    d.CutScenePlayerAnimator = &animator;
    d.AnimBool = "Talk";
    world.Step();
    // The name is given in AnimBool, but it is a trigger that gets set, so that is what is read
    // back.
    EXPECT_TRUE(animator.GetTrigger("Talk"));
}

}  // namespace
}  // namespace hh
