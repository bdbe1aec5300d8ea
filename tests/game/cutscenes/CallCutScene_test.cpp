/*
 * Checks two timed scene switches by running simulated time and reading back what is active, typed
 * and logged. The call's fixture wires up a level while the call's own object is still inactive,
 * so a test starts the sequence by activating that object and then stepping the world. From there
 * the expectations follow fixed moments: three typed lines, then the end of the level at about 15
 * s. The second script is simpler: it hides its objects while its time runs and brings them back
 * as its own object goes inactive.
 */
#include "game/cutscenes/CallCutScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIText.h"
#include "game/cutscenes/ShowCutSceneScript.h"
#include "game/effects/AnimateText.h"
#include "game/gameplay/ScriptManager.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"
#include "tests/support/Expect.h"

namespace hh {
namespace {

// Level 9 as the call finds it: the level manager and the player (ObjectiveWorld), the level's
// objects, the call screen with its text, the phone's light and screen, the cutscene camera and
// the neighbour's copy, and the call itself on an inactive object, as the desk leaves it.
struct Call {
    // The raw pointers below have no initializers, so this body must set each one before a test
    // reads it. The call's references are filled in while its object is still inactive.
    Call() {
        for (const char* name : {"Controls", "PlayerCamera"})
            levelObjects.push_back(&game.world.Create(name));
        callUI = game.Inactive("CallScreen");
        text = &game.world.Add<UIText>(game.world.Create("CallText", callUI));
        light = game.Inactive("PhoneLight");
        screen = game.Inactive("PhoneScreen");
        cam = game.Inactive("CallCamera");
        // Camera and copy share a height and lie 5 apart along x, so the direction from one to the
        // other is (1, 0, 0), the forward vector expected when the call ends.
        cam->transform().SetPosition({0, 1.5f, 0});
        copy = game.Inactive("NeighbourCopy");
        copy->transform().SetPosition({5, 1.5f, 0});

        object = game.Inactive("PhoneCall");
        ring = &game.world.Add<AudioSource>(*object);
        ring->clip = std::make_shared<AudioClip>("ring", std::vector<float>(400, 0.0f), 1, 100);
        game.world.Add<AnimateText>(*object);
        call = &game.world.Add<CallCutScene>(*object);
        call->objsToTurnOff = {levelObjects[0], levelObjects[1]};
        call->duplicateChacha = copy;
        call->callUI = callUI;
        call->GM = game.gm;
        call->cam = cam;
        call->mobileLight = light;
        call->mobileScreen = screen;
        call->convText = text;
    }

    test::ObjectiveWorld game{9};
    std::vector<SceneObject*> levelObjects;
    SceneObject *callUI, *light, *screen, *cam, *copy, *object;
    UIText* text;
    AudioSource* ring;
    CallCutScene* call;
};

TEST(CallCutScene, TheCallHidesTheLevelTypesThreeThoughtsAndCompletesTheLevelAt15Seconds) {
    Call call;
    call.object->SetActive(true);
    call.game.world.Step();
    for (SceneObject* hidden : call.levelObjects) EXPECT_FALSE(hidden->activeSelf()) << hidden->name;
    EXPECT_TRUE(call.cam->activeSelf());
    EXPECT_TRUE(call.callUI->activeSelf());
    EXPECT_TRUE(call.light->activeSelf());
    EXPECT_TRUE(call.screen->activeSelf());
    EXPECT_TRUE(call.ring->isPlaying());

    // Each line starts typing at its moment, over the one before.
    struct Line {
        double startsAt;
        std::string_view text;
    };
    // The test keeps its own clock: the single step above counts as 1/32 s, and each Advance gets
    // the difference between the wanted moment and this value. For the first line that is 2.1 -
    // 0.05 - 0.03125 = 2.01875 s.
    double now = 1.0 / 32;
    for (const Line& line :
         {Line{2.1, CallCutScene::kConversation[0]}, Line{7.1, CallCutScene::kConversation[1]},
          Line{12.1, CallCutScene::kConversation[2]}}) {
        call.game.world.Advance(line.startsAt - 0.05 - now);
        const std::string before = call.text->text;
        call.game.world.Advance(0.1 + AnimateText::kLetterSeconds);
        now = line.startsAt + 0.05 + AnimateText::kLetterSeconds;
        EXPECT_NE(call.text->text, before) << "line at " << line.startsAt;
        EXPECT_EQ(call.text->text.substr(0, 1), "Y");
    }
    // The player walking off changes nothing: the call ends the level.
    call.game.PlayerAway();
    // PlayerAway is counted as two frames of 1/32 s; left out, the next check would land late. The
    // Advance below then ends at 15.0 s and the following 0.25 s at 15.25 s, so the completion
    // must fall between the two.
    now += 2.0 / 32;
    call.game.world.Advance(15.1 - 0.1 - now);
    EXPECT_FALSE(call.game.levelManager->levelcomplete);
    EXPECT_EQ(call.text->text.substr(0, 9), "You : She") << "the last line is still typing";
    call.game.world.Advance(0.25);
    EXPECT_TRUE(call.game.levelManager->levelcomplete);
    EXPECT_FALSE(call.callUI->activeSelf());
    EXPECT_TRUE(call.copy->activeSelf());
    test::ExpectNear(call.cam->transform().forward(), {1, 0, 0}, 1e-3f);
    call.game.world.Advance(1.5);
    EXPECT_TRUE(call.game.completePanel->activeSelf());
    EXPECT_TRUE(call.game.world.LogHas("level Complete"));
}

TEST(CallCutScene, ItPlaysOnceWhenItsObjectIsFirstActive) {
    Call call;
    call.object->SetActive(true);
    call.game.world.Advance(16);
    ASSERT_TRUE(call.game.levelManager->levelcomplete);
    // Clearing the flag by hand makes a second completion visible: 16 s is longer than the call,
    // so a replay after the object goes off and on would set it again.
    call.game.levelManager->levelcomplete = false;
    call.object->SetActive(false);
    call.object->SetActive(true);
    call.game.world.Advance(16);
    EXPECT_FALSE(call.game.levelManager->levelcomplete);
    EXPECT_FALSE(call.callUI->activeSelf());
}

// The timed switch hides its objects for its time, shows them again and switches itself off.
TEST(ShowCutSceneScript, HidesItsObjectsForTheCutsceneTimeThenShowsThemAndEnds) {
    for (const float seconds : {8.0f, 0.5f}) {
        SCOPED_TRACE(seconds);
        test::ObjectiveWorld game;
        SceneObject& a = game.world.Create("A");
        SceneObject& b = game.world.Create("B");
        SceneObject& switchObject = *game.Inactive("Switch");
        auto& timed = game.world.Add<ShowCutSceneScript>(switchObject);
        // The 8 s pass leaves CutSceneTime alone and so also pins its default.
        if (seconds != 8.0f) timed.CutSceneTime = seconds;
        // Despite the field's name, these objects are hidden first and enabled only at the end.
        timed.ObjsToEnable = {&a, &b};
        switchObject.SetActive(true);
        game.world.Step();
        EXPECT_FALSE(a.activeSelf());
        EXPECT_FALSE(b.activeSelf());
        // For 0.5 s this stops about 0.4 s after the first step, with the objects still hidden;
        // the 0.15 s below crosses the end.
        game.world.Advance(seconds - 0.1);
        EXPECT_FALSE(a.activeSelf());
        game.world.Advance(0.15);
        EXPECT_TRUE(a.activeSelf());
        EXPECT_TRUE(b.activeSelf());
        EXPECT_FALSE(switchObject.activeSelf());
    }
}

}  // namespace
}  // namespace hh
