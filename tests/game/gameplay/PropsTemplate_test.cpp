// The props template of the test gameplay scene, loaded into a small scene with the roots it
// refers to, and played through as the player would: walking in, pressing its buttons.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/gameplay/DoorHint.h"
#include "kits/tween/TweenScale.h"
#include "tests/game/gameplay/ObjectiveTestWorld.h"

namespace hh {
namespace {

// The roots of the test gameplay scene that the template refers to, with the same names, a floor
// and the template at the origin. `%LEVEL%` is the level played.
constexpr const char* kScene = R"({
    "name": "PropsTest",
    "objects": [
        {"name": "Floor", "transform": {"position": [0, -0.1, 0], "scale": [30, 0.2, 30]},
         "components": [{"type": "BoxCollider"}]},
        {"name": "Player", "tag": "Player", "transform": {"position": [-14, 1, 0]},
         "components": [
             {"type": "CharacterMover", "fields": {"radius": 0.3, "height": 2}},
             {"type": "PlayerController"},
             {"type": "AnimationController"}
         ],
         "children": [{"name": "Torch", "active": false}]},
        {"template": "templates/test_props.json"},
        {"name": "GameUI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Controls", "children": [{"name": "Joystick"}]},
            {"name": "Map"},
            {"name": "BloodImage", "active": false},
            {"name": "LevelFailedPanel", "active": false},
            {"name": "LevelCompletePanel", "active": false}
        ]},
        {"name": "GameManager", "components": [
            {"type": "AudioSource"},
            {"type": "ScriptManager", "fields": {
                "isDebugging": true,
                "level": %LEVEL%,
                "player": "@Player",
                "levelFailedContainer": "@GameUI/LevelFailedPanel",
                "levelCompleteContainer": "@GameUI/LevelCompletePanel",
                "gameUIContainer": "@GameUI/Controls",
                "map": "@GameUI/Map",
                "joystick": "@GameUI/Controls/Joystick",
                "bloodImage": "@GameUI/BloodImage",
                "TorchObj": "@Player/Torch"
            }}
        ]}
    ]
})";

// Each test calls Load once per level and then acts through scene paths, so a renamed object in
// the template or in kScene breaks the tests that name it. Checks for errors logged by scripts sit
// in the destructor, which covers whatever a test does without a line in the test itself.
class PropsTemplateTest : public ::testing::Test {
protected:
    // Loads the scene playing `level` and runs its first frames.
    void Load(int level) {
        // Has to come before the scene is loaded, because the scene text names its components by
        // type.
        test::ObjectiveWorld::Register();
        std::string text = kScene;
        // Seven is the length of the placeholder. It stands unquoted in the text, so level 4 gives
        // "level": 4, a JSON number and not a string. Without the placeholder, find would return
        // npos and replace would throw.
        text.replace(text.find("%LEVEL%"), 7, std::to_string(level));
        std::string error;
        // A fatal assertion returns from Load alone; the test body that called it still goes on.
        ASSERT_TRUE(world.LoadSceneText(HH_CONTENT_DIR, text, error)) << error;
        world.Step(2);
    }

    // Runs after the test body and before `world` is destroyed, since members go after the
    // destructor's own body. It uses EXPECT because googletest's fatal assertions cannot be used
    // in a destructor.
    ~PropsTemplateTest() override {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    // Finds inactive objects as well, which the checks for hidden things depend on. A missing path
    // throws with the path in the message, so the test fails there instead of dereferencing null.
    SceneObject& At(const std::string& path) {
        SceneObject* found = world.runtime().FindByPath(path);
        if (!found) throw std::runtime_error("no object at " + path);
        return *found;
    }
    // False means that the object exists but it or one of its parents is inactive. An object that
    // has been destroyed makes At throw, so its absence has to be tested with Gone.
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    bool Gone(const std::string& path) { return world.runtime().FindByPath(path) == nullptr; }

    // Walks the player onto a point of the floor: he is put there and a few frames run.
    void WalkTo(float x, float z) {
        // The position is set outright, so the player does not cross the ground in between. Height
        // 1 is also where the scene text starts him; the floor's top is at -0.1 + 0.1 = 0.
        At("Player").transform().SetPosition({x, 1, z});
        world.Step(4);
    }
    void Press(const std::string& button) {
        // The click has to be accepted, not merely sent. The frame that follows lets its effects
        // show before the caller checks them.
        ASSERT_TRUE(At(button).GetComponent<UIButton>()->SimulateClick()) << button;
        world.Step();
    }
    // Reads the manager's flag and not the visibility of the complete panel.
    bool Completed() { return At("GameManager").GetComponent<ScriptManager>()->levelcomplete; }

    test::World world;
};

// The stops lie along z = 8. The final point at x = 7 is visited first, while it must still do
// nothing. Then x = 1 swaps Destination1 for the key drawer, x = 4 takes the key and hides the
// drawer, and the same x = 7 now completes the level.
TEST_F(PropsTemplateTest, TheChainPutsTheKeyInHandAndEndsAtTheFinalDestination) {
    Load(4);
    EXPECT_FALSE(Shown("TestProps/Destinations/KeyDrawer"));
    WalkTo(7, 8);
    EXPECT_FALSE(Completed()) << "the final point is not out yet";

    WalkTo(1, 8);
    EXPECT_TRUE(Shown("TestProps/Destinations/KeyDrawer"));
    EXPECT_FALSE(Shown("TestProps/Destinations/Destination1"));
    WalkTo(4, 8);
    // The flag is static, so it belongs to the class and not to the manager of this scene.
    EXPECT_TRUE(ScriptManager::HoldingItem);
    EXPECT_TRUE(At("Player").GetComponent<AnimationController>()->GetBool("HoldKey"));
    EXPECT_TRUE(Shown("TestProps/PropsCanvas/KeyInHand"));
    EXPECT_FALSE(Shown("TestProps/Destinations/KeyDrawer"));
    WalkTo(7, 8);
    EXPECT_TRUE(Completed());
}

// Reading the book is not enough to finish level 6: the level completes when the player reaches
// the note at (1, 14), after the page has been closed.
TEST_F(PropsTemplateTest, TheBookShowsItsPageAndHandsOverToTheNote) {
    Load(6);
    WalkTo(1, 12);
    ASSERT_TRUE(Shown("TestProps/PropsCanvas/InteractBook"));
    Press("TestProps/PropsCanvas/InteractBook");
    EXPECT_TRUE(Shown("TestProps/PropsCanvas/BookPanel"));
    EXPECT_FALSE(Shown("GameUI/Map"));

    Press("TestProps/PropsCanvas/BookPanel/OkButton");
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/BookPanel"));
    EXPECT_TRUE(Shown("GameUI/Map"));
    // The book's removal is checked after a delay of 1.1 s and not in the frame of the click.
    world.Advance(1.1);
    EXPECT_TRUE(Gone("TestProps/Props/Book"));
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/InteractBook"));
    EXPECT_FALSE(Completed());
    WalkTo(1, 14);
    EXPECT_TRUE(Completed());
}

// Opening the pictures deactivates the player and hides the frames on the wall, so the rest of the
// test goes through the panel's buttons alone. Next swaps the first picture for the second, and OK
// on the second one completes the level.
TEST_F(PropsTemplateTest, ThePicturesOfLevelTwoTurnAndCompleteTheLevel) {
    Load(2);
    WalkTo(4, 12);
    Press("TestProps/PropsCanvas/InteractPictures");
    EXPECT_TRUE(Shown("TestProps/PropsCanvas/PicturePanel/PageTurn/Gallery/Picture1"));
    EXPECT_FALSE(At("Player").activeSelf());
    EXPECT_FALSE(Shown("TestProps/Props/Pictures/Frames"));

    Press("TestProps/PropsCanvas/PicturePanel/NextButton");
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/PicturePanel/PageTurn/Gallery/Picture1"));
    EXPECT_TRUE(Shown("TestProps/PropsCanvas/PicturePanel/PageTurn/Gallery/Picture2"));
    Press("TestProps/PropsCanvas/PicturePanel/OkButton");
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/PicturePanel/PageTurn/Gallery/Picture2"));
    EXPECT_TRUE(Completed());
}

// The player stands at z = 10.3 to dig and at z = 12 to finish, so digging and arriving are told
// apart. The digging takes 181 × 2/60 s, about 6.03 s, which the 6.5 s wait covers with almost
// half a second to spare.
TEST_F(PropsTemplateTest, TheGraveDigsOpenAndItsInsideIsTheFinalDestination) {
    Load(8);
    WalkTo(7, 10.3f);
    Press("TestProps/PropsCanvas/InteractGrave");
    EXPECT_TRUE(Shown("TestProps/Props/Grave/OpenGrave"));
    EXPECT_FALSE(Completed()) << "digging from the foot of the grave";
    // 181 waits of 0.02 s, each ending two frames of 1/60 s later.
    world.Advance(6.5);
    // The local and the world position are both checked, so a change of the parents' placement or
    // scale shows up too. The two agree for parents that add up to x = 7 and a scale of 0.01: 7 +
    // 220 × 0.01 = 9.2.
    EXPECT_FLOAT_EQ(At("TestProps/Props/Grave/Mound/UpperPart").transform().localPosition().x, 220);
    EXPECT_NEAR(At("TestProps/Props/Grave/Mound/UpperPart").transform().position().x, 9.2f, 1e-4f);
    EXPECT_TRUE(Shown("TestProps/Props/Grave/Cloth"));
    WalkTo(7, 12);
    EXPECT_TRUE(Completed());
}

// The stone gets a velocity of 4 m/s towards -z and one second to arrive. The window object
// outlives the hit: first its own renderer goes off and a single active child stands in for it,
// and the whole object is gone after ten more seconds.
TEST_F(PropsTemplateTest, TheWindowShattersWhenTheStoneIsThrownAtIt) {
    Load(1);
    At("TestProps/Stone").GetComponent<RigidBody>()->SetVelocity({0, 0, -4});
    world.Advance(1);
    SceneObject& window = At("TestProps/Window");
    EXPECT_FALSE(window.GetComponent<MeshRenderer>()->enabled());
    // Fatal, because the next line takes child 0 without looking.
    ASSERT_EQ(window.transform().childCount(), 1);
    EXPECT_TRUE(window.transform().GetChild(0)->gameObject().activeInHierarchy());
    world.Advance(10);
    EXPECT_TRUE(Gone("TestProps/Window"));
}

// Level 3 must give a glowing door and the key hint, level 9 a dark door and the phone hint. Both
// are loaded into the same world, one after the other.
TEST_F(PropsTemplateTest, TheLevelSetsTheHintAndTheGlowingDoor) {
    for (int level : {3, 9}) {
        SCOPED_TRACE(level);
        Load(level);
        EXPECT_EQ(At("TestProps/GlowingDoor").GetComponent<DoorHint>()->glowing(), level == 3);
        // Read before the hint button is pressed, which works because At does not need the popup
        // to be visible.
        EXPECT_EQ(At("TestProps/PropsCanvas/HintPopup/HintText").GetComponent<UIText>()->text,
                  level == 3 ? "Find a key" : "Find the mobile phone");
        Press("TestProps/PropsCanvas/HintButton");
        EXPECT_TRUE(Shown("TestProps/PropsCanvas/HintPopup"));
    }
}

// The three stops go west along z = -12, at x = 0, -3 and -10. Each wait of 4 s outlasts the
// instruction on show, so that the next stop starts without it.
TEST_F(PropsTemplateTest, TheIndicationsShowOnceEachOnTheWayWest) {
    Load(1);
    WalkTo(0, -12);
    EXPECT_TRUE(Shown("TestProps/PropsCanvas/Instruction"));
    EXPECT_EQ(At("TestProps/PropsCanvas/Instruction/Text").GetComponent<UIText>()->text,
              "Swipe to look around.");
    world.Advance(4);
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/Instruction"));
    // The indication object itself is destroyed, so walking back over its place cannot show it
    // again.
    EXPECT_TRUE(Gone("TestProps/Indications/LookAround"));

    WalkTo(-3, -12);
    EXPECT_EQ(At("TestProps/PropsCanvas/Instruction/Text").GetComponent<UIText>()->text,
              "Observe the movement of door.");
    // This instruction also takes the joystick and the run button away while it is up; the
    // joystick is back after the wait.
    EXPECT_FALSE(Shown("GameUI/Controls/Joystick"));
    EXPECT_FALSE(Shown("TestProps/PropsCanvas/RunButton"));
    world.Advance(4);
    EXPECT_TRUE(Shown("GameUI/Controls/Joystick"));
    WalkTo(-10, -12);
    // The last stop is recognised by the hint button's scale tween being switched on, not by a
    // text.
    EXPECT_TRUE(At("TestProps/PropsCanvas/HintButton").GetComponent<TweenScale>()->enabled());
}

}  // namespace
}  // namespace hh
