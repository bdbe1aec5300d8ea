/*
 * Exercises hiding through one button shared by every spot: entering a spot's trigger volume shows
 * the button and records the spot in HideBtn::HidingCol, and OnBtnClicked then hides the player
 * there or lets him out. The fixture builds the scene in SetUp, Spot wires each hiding place to
 * the same button and controls, and WalkTo moves the player and steps frames so that triggers are
 * noticed. Hiding is recorded in the static PLayerHiding::isHiding, which outlives any one scene,
 * so tests also check when it is cleared.
 */
#include "game/gameplay/PLayerHiding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/UIText.h"
#include "game/RegisterGame.h"
#include "game/effects/MyColorTweening.h"
#include "game/gameplay/HideBtn.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/player/PlayerController.h"
#include "tests/support/GameRegistered.h"
#include "tests/support/World.h"

namespace hh {
namespace {

using Registered = test::GameRegistered;

// True within 1 mm. Spots and standing places lie far further apart: from (5.2, 1.01, -0.3) to the
// wardrobe's point at (5, 1.01, 0.5) is about 0.82 m, so a press that moves nobody cannot pass for
// a hit.
bool Near(Vector3 a, Vector3 b) {
    return glm::length(a - b) < 1e-3f;
}

// A room with the player on the floor, a wardrobe to hide in (its trigger volume, hiding point and
// fader), the shared hide button, two on-screen controls and the level manager with a torch.
class HidingTest : public ::testing::Test, private Registered {
protected:
    void SetUp() override {
        SceneObject& floor = world.Create("Floor");
        // Centred at -0.5 with a height of 1, the box has its top face at y = 0.
        floor.transform().SetPosition({0, -0.5f, 0});
        world.Add<BoxCollider>(floor).SetSize({40, 1, 40});

        player = &world.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(kOutside);
        world.Add<CharacterMover>(*player);
        controller = &world.Add<PlayerController>(*player);
        world.Add<AnimationController>(*player);

        torch = &world.Create("Torch");
        SceneObject& gameManager = world.Create("GameManager");
        levelManager = &world.Add<ScriptManager>(gameManager);
        levelManager->isDriveLevel = true;  // no objective, no level start: just the torch
        levelManager->player = player;
        levelManager->TorchObj = torch;

        // These must exist before the first call to Spot, which copies the list into the spot's
        // playerControls; a control added later would not be known to that spot.
        for (const char* name : {"Joystick", "RunButton"}) controls.push_back(&world.Create(name));

        button = &world.Create("HideButton");
        hideBtn = &world.Add<HideBtn>(*button);
        // Starts off, so a test that finds it active knows that entering a spot turned it on.
        button->SetActive(false);

        room = &world.Create("Room");
        // The volume spans x 4 to 6, y 0 to 2 and z -1 to 1, and the hiding point comes out at (5,
        // 1.01, 0.5), inside it.
        wardrobe = &Spot("Wardrobe", {5, 1, 0}, {2, 2, 2});
        hint = &world.Create("PressHint");
        hint->SetActive(false);
        // Set on the wardrobe alone, so spots that a test adds through Spot have no hint of their
        // own.
        wardrobe->PressHintText = hint;

        SceneObject& mesh = world.Create("WardrobeMesh");
        auto& renderer = world.Add<MeshRenderer>(mesh);
        renderer.SetSharedMaterial(std::make_shared<Material>(Shader::Find("Standard")));
        fader = &world.Add<MyColorTweening>(mesh);
        fader->rend = &renderer;
        hideBtn->MatToChangeColor = fader;

        levelManager->TorchToggle(false);  // the torch is on when the player hides
        world.Step(2);
    }

    // A hiding spot in the room: a trigger box at `centre` with its hiding point 0.5 m behind it.
    PLayerHiding& Spot(const std::string& name, Vector3 centre, Vector3 size) {
        SceneObject& o = world.Create(name, room);
        o.transform().SetPosition(centre);
        auto& box = world.Add<BoxCollider>(o);
        box.SetSize(size);
        box.SetIsTrigger(true);
        SceneObject& point = world.Create(name + "Point", &o);
        // The extra 0.01 puts the point at y = 1.01 for a centre at y = 1, the same height at
        // which the tests stand the player.
        point.transform().SetPosition(centre + Vector3(0, 0.01f, 0.5f));
        auto& spot = world.Add<PLayerHiding>(o);
        spot.btnHide = button;
        spot.hidingSpot = &point.transform();
        spot.player = &player->transform();
        for (SceneObject* c : controls) spot.playerControls.push_back(c);
        return spot;
    }

    // The player is placed rather than walked, so he touches nothing on the way; the frames that
    // follow let the triggers see him enter or leave.
    void WalkTo(Vector3 position) {
        player->transform().SetPosition(position);
        world.Step(3);
    }
    Vector3 playerPosition() const { return player->transform().position(); }
    // Reports whether the controls are showing and fails the test if they disagree. With one on
    // and one off, all is false and any is true, so the expectation breaks; an empty list breaks
    // it too, since all stays true and any false.
    bool controlsShown() const {
        bool all = true, any = false;
        for (SceneObject* c : controls) {
            all = all && c->activeSelf();
            any = any || c->activeSelf();
        }
        EXPECT_EQ(all, any) << "the controls go together";
        return all;
    }

    // Four metres short of the wardrobe's near face at x = 4.
    static constexpr Vector3 kOutside{0, 1.01f, 0};

    // Owns the scene; the raw pointers below refer to objects created in it and are never deleted
    // here.
    test::World world;
    SceneObject* player = nullptr;
    PlayerController* controller = nullptr;
    SceneObject* torch = nullptr;
    ScriptManager* levelManager = nullptr;
    std::vector<SceneObject*> controls;
    SceneObject* button = nullptr;
    HideBtn* hideBtn = nullptr;
    SceneObject* room = nullptr;
    PLayerHiding* wardrobe = nullptr;
    SceneObject* hint = nullptr;
    MyColorTweening* fader = nullptr;
};

TEST_F(HidingTest, EnteringASpotOffersItsButtonAndLeavingWithdrawsIt) {
    ASSERT_TRUE(torch->activeSelf());
    WalkTo({5, 1.01f, 0});
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(hideBtn->HidingCol.Get(), wardrobe);

    WalkTo(kOutside);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_EQ(hideBtn->HidingCol.Get(), wardrobe) << "the button keeps its last spot";
}

TEST_F(HidingTest, OnlyThePlayerOpensASpot) {
    // The cat has a mover like the player's but not his tag, and it starts 3 m from him so that
    // the two do not collide.
    SceneObject& cat = world.Create("Cat");
    cat.transform().SetPosition(kOutside + Vector3(0, 0, -3));
    world.Add<CharacterMover>(cat);
    world.Step(2);
    // The same place and number of frames that bring the button up for the player, so its absence
    // is down to who entered.
    cat.transform().SetPosition({5, 1.01f, 0});
    world.Step(3);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(hint->activeSelf());
}

TEST_F(HidingTest, HidingAndComingOut) {
    // Off centre on purpose, so that the jump to the hiding point can be measured.
    WalkTo({5.2f, 1.01f, -0.3f});
    const Vector3 hidingPoint = wardrobe->hidingSpot->position();
    world.TakeLog();

    hideBtn->OnBtnClicked();
    EXPECT_TRUE(PLayerHiding::isHiding);
    EXPECT_TRUE(Near(playerPosition(), hidingPoint));
    EXPECT_TRUE(controller->isCrouching);
    EXPECT_TRUE(controller->movementLock);
    EXPECT_FALSE(controlsShown());
    EXPECT_FLOAT_EQ(player->GetComponent<CharacterMover>()->radius(), PLayerHiding::kHiddenRadius);
    EXPECT_FALSE(torch->activeSelf());
    EXPECT_FALSE(levelManager->torchEnabled());
    EXPECT_FALSE(player->GetComponent<AnimationController>()->GetBool("Torch"));
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(button->activeSelf()) << "the same button brings him out";
    EXPECT_TRUE(world.LogHas("Coruch Input True"));

    world.Advance(2);  // locked in: he neither walks nor falls out of the hiding point
    EXPECT_TRUE(Near(playerPosition(), hidingPoint));

    hideBtn->OnBtnClicked();
    EXPECT_FALSE(PLayerHiding::isHiding);
    EXPECT_TRUE(Near(playerPosition(), hidingPoint)) << "he stands up where he hid";
    EXPECT_FALSE(controller->isCrouching);
    EXPECT_FALSE(controller->movementLock);
    EXPECT_TRUE(controlsShown());
    EXPECT_FLOAT_EQ(player->GetComponent<CharacterMover>()->radius(), PLayerHiding::kStandingRadius);
    EXPECT_FALSE(torch->activeSelf()) << "coming out does not switch the torch back on";
    EXPECT_TRUE(world.LogHas("Coruch Input False"));
}

TEST_F(HidingTest, TheButtonsLabelSaysWhetherItHidesOrLetsHimOut) {
    // SetUp gives the button no label, so the other tests also show that pressing works without
    // one.
    SceneObject& label = world.Create("Label", button);
    hideBtn->label = &world.Add<UIText>(label);
    hideBtn->hideText = "HIDE [Q]";
    hideBtn->leaveText = "LEAVE [Q]";
    WalkTo({5.2f, 1.01f, -0.3f});
    EXPECT_EQ(hideBtn->label->text, "HIDE [Q]");
    hideBtn->OnBtnClicked();
    EXPECT_EQ(hideBtn->label->text, "LEAVE [Q]");
    hideBtn->OnBtnClicked();
    EXPECT_EQ(hideBtn->label->text, "HIDE [Q]");
}

TEST_F(HidingTest, HidingNarrowsACapsuleColliderWhenThePlayerHasOne) {
    auto& capsule = world.Add<CapsuleCollider>(*player);
    capsule.SetIsTrigger(true);  // keeps it out of the mover's way
    WalkTo({5, 1.01f, 0});
    hideBtn->OnBtnClicked();
    EXPECT_FLOAT_EQ(capsule.radius(), PLayerHiding::kHiddenRadius);
    hideBtn->OnBtnClicked();
    EXPECT_FLOAT_EQ(capsule.radius(), PLayerHiding::kStandingRadius);
}

TEST_F(HidingTest, AnItemInHandKeepsTheTorchAsItIs) {
    // This must be set before the press, which is when the torch would otherwise be put out.
    // Hiding itself still goes ahead; only the torch object and the manager's torch state are left
    // alone.
    ScriptManager::HoldingItem = true;
    WalkTo({5, 1.01f, 0});
    hideBtn->OnBtnClicked();
    EXPECT_TRUE(PLayerHiding::isHiding);
    EXPECT_TRUE(torch->activeSelf());
    EXPECT_TRUE(levelManager->torchEnabled());
}

TEST_F(HidingTest, TheLevelManagerClearsTheFlagWhenALevelStarts) {
    WalkTo({5, 1.01f, 0});
    hideBtn->OnBtnClicked();
    ASSERT_TRUE(PLayerHiding::isHiding);
    // A second manager does the clearing, which works because the flag is static. Its isDriveLevel
    // is set before the frame that starts it.
    world.Add<ScriptManager>(world.Create("NextLevelManager")).isDriveLevel = true;
    world.Step(1);
    EXPECT_FALSE(PLayerHiding::isHiding);
}

// Uses no fixture because the flag has to be raised before the world is built, and a fixture's
// world exists before the test body runs. Registration is therefore done here, and constructing
// the world is enough to clear the flag, with no frame stepped.
TEST(HidingStatics, ANewRunStartsWithThePlayerNotHidden) {
    RegisterGame(TypeRegistry::Instance());
    PLayerHiding::isHiding = true;
    test::World fresh;
    EXPECT_FALSE(PLayerHiding::isHiding);
}

TEST_F(HidingTest, TwoOverlappingSpotsShareTheButtonAndTheLastEnteredIsToggled) {
    // The chest's volume overlaps the wardrobe's between x = 5.5 and 6.
    PLayerHiding& chest = Spot("Chest", {7, 1, 0}, {3, 2, 2});
    world.Step(1);

    WalkTo({5, 1.01f, 0});     // the wardrobe only
    WalkTo({5.8f, 1.01f, 0});  // into the chest too
    EXPECT_EQ(hideBtn->HidingCol.Get(), &chest);
    EXPECT_TRUE(button->activeSelf());

    // Hiding carries him from x = 5.8 to x = 7, out of the wardrobe at x = 6. That exit would
    // normally withdraw the button and leave him locked in.
    hideBtn->OnBtnClicked();
    EXPECT_TRUE(Near(playerPosition(), chest.hidingSpot->position()));
    world.Step(3);  // the chest's hiding point lies outside the wardrobe's volume
    EXPECT_TRUE(button->activeSelf()) << "a hidden player keeps his way out";
    hideBtn->OnBtnClicked();
    EXPECT_FALSE(PLayerHiding::isHiding);

    // He came out at x = 7, so this re-enters the wardrobe without leaving the chest. The next
    // move crosses only the wardrobe's edge, and that single exit takes the button away.
    WalkTo({5.8f, 1.01f, 0});
    WalkTo({7.5f, 1.01f, 0});  // out of the wardrobe, still in the chest
    EXPECT_FALSE(button->activeSelf()) << "leaving either spot hides the shared button";
}

// Whether a press reaches a spot depends on the spot's own object and its parent's, each by its
// own flag; a spot with no parent counts as having an active one.
TEST_F(HidingTest, APressReachesOnlyASpotWhoseObjectAndParentAreActive) {
    struct Case {
        const char* name;
        bool spotActive;
        bool parentActive;
        bool rootSpot;
        bool hides;
    };
    const Case cases[] = {
        {"both active", true, true, false, true},
        {"spot inactive", false, true, false, false},
        {"parent inactive", true, false, false, false},
        {"spot at the root", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the flag and the player's position are put back first;
        // otherwise he would still stand at the hiding point after a case that hid him, and the
        // position check would mean nothing.
        PLayerHiding::isHiding = false;
        player->transform().SetPosition(kOutside);
        if (c.rootSpot) wardrobe->transform().SetParent(nullptr);
        room->SetActive(c.parentActive);
        wardrobe->gameObject().SetActive(c.spotActive);
        // Assigned by hand because no frame runs inside the loop, so no trigger would record the
        // spot.
        hideBtn->HidingCol = wardrobe;

        hideBtn->OnBtnClicked();
        EXPECT_EQ(PLayerHiding::isHiding, c.hides);
        EXPECT_EQ(Near(playerPosition(), wardrobe->hidingSpot->position()), c.hides);
        EXPECT_EQ(controller->movementLock, c.hides);
        EXPECT_EQ(controlsShown(), !c.hides);
        // A second press brings him out, restoring the movement lock and the controls before the
        // next case.
        if (c.hides) hideBtn->OnBtnClicked();

        wardrobe->transform().SetParent(&room->transform());
        room->SetActive(true);
        wardrobe->gameObject().SetActive(true);
    }
}

TEST_F(HidingTest, TheButtonFadesTheHidingObjectOutAndBack) {
    WalkTo({5, 1.01f, 0});
    // SetUp hands the fader only its renderer; the fader fills this list itself. An empty list
    // makes at() throw instead of reading out of bounds.
    const auto& material = fader->ObjsToChangeColor.at(0);

    hideBtn->OnBtnClicked();
    // The material changes mode at the press itself, before any frame, while the opacity takes the
    // fader's duration to arrive; the extra 0.1 s lets the fade finish.
    EXPECT_TRUE(material->transparent());
    world.Advance(fader->duration + 0.1f);
    EXPECT_NEAR(material->color.a, HideBtn::kHiddenOpacity, 1e-5f);

    hideBtn->OnBtnClicked();
    // Opaque again straight away, although the alpha is still on its way back to 1.
    EXPECT_FALSE(material->transparent());
    world.Advance(fader->duration + 0.1f);
    EXPECT_NEAR(material->color.a, 1, 1e-5f);
}

TEST_F(HidingTest, OptionalPiecesMayBeMissing) {
    wardrobe->PressHintText = nullptr;
    hideBtn->MatToChangeColor = nullptr;
    // With its object inactive the manager is not found: the press logs that and still hides and
    // locks the player.
    levelManager->gameObject().SetActive(false);
    WalkTo({5, 1.01f, 0});
    EXPECT_TRUE(button->activeSelf());
    world.TakeLog();
    hideBtn->OnBtnClicked();
    EXPECT_TRUE(PLayerHiding::isHiding);
    EXPECT_TRUE(controller->movementLock);
    EXPECT_TRUE(world.LogHas("no level manager"));
}

}  // namespace
}  // namespace hh
