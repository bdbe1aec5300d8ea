/*
 * Fells trees on a terrain by tapping E and checks which tree goes, when it goes and what refuses
 * a chop. A tree exists twice here, as an instance in the terrain's list and as a capsule collider
 * on the terrain's object, and both must disappear together. The character's chopTree flag ties
 * the parts together: a successful tap sets it, it blocks further chops, and TurnOnCollider clears
 * it. The tests call TurnOnCollider and treeChopSound by hand, as no animation runs to do so.
 */
#include "game/gameplay/treeChop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Terrain.h"
#include "game/RegisterGame.h"
#include "game/gameplay/CharacterControl.h"
#include "tests/support/Expect.h"
#include "tests/support/World.h"

namespace hh {
namespace {

// A flat 100 m terrain at the origin with three trees, each trunk a capsule on the terrain's own
// object, and the axe-holding player 1 m in front of the first tree, facing it.
class TreeChopTest : public ::testing::Test {
protected:
    TreeChopTest() {
        // Input is global state, so it is cleared before and after each test to keep keys from
        // leaking between them.
        Input::Reset();
        RegisterGame(TypeRegistry::Instance());
        terrainObject = &world.Create("Terrain");
        terrain = &world.Add<Terrain>(*terrainObject);
        terrain->SetSize({100, 30, 100});
        world.Add<TerrainCollider>(*terrainObject).SetSize({100, 30, 100});
        for (const Vector3 at : {Vector3(10, 0, 12), Vector3(20, 0, 12), Vector3(30, 0, 30)}) {
            // Tree instances store positions as fractions of the terrain size: (10, 0, 12) on 100
            // m becomes (0.1, 0, 0.12).
            trees.push_back(TreeInstance{at / 100.0f});
            // Trunks are added in the same order as the trees, so the collider at index 0 belongs
            // to tree 0. The felling test relies on that.
            auto& trunk = world.Add<CapsuleCollider>(*terrainObject);
            // With its centre 2 m up and a height of 4 m, the capsule stands on the ground and
            // reaches 4 m.
            trunk.SetCenter(at + Vector3(0, 2, 0));
            trunk.SetRadius(0.3f);
            trunk.SetHeight(4);
        }
        terrain->SetTreeInstances(trees);

        SceneObject& player = world.Create("Player");
        player.tag = "Player";
        player.transform().SetPosition({10, 0, 10.8f});
        character = &world.Add<CharacterControl>(player);
        character->usingAxe = true;
        chopper = &world.Add<treeChop>(player);
        chopper->RayOrigin = &player.transform();
        // 500 samples at 1000 a second last half a second, which sets how long the sound object
        // may live.
        chopper->chopSounds = {std::make_shared<AudioClip>("chop", std::vector<float>(500, 0.0f), 1, 1000)};
        SceneObject& templates = world.Create("Templates");
        // The inactive parent keeps the prefab itself out of the running scene; only its clones
        // take part.
        templates.SetActive(false);
        chopper->FallingTreePrefab = &world.Create("FallingTree", &templates);
        world.Step(2);
    }
    ~TreeChopTest() override { Input::Reset(); }

    // The step after the tap lets the chopper see the key in that frame.
    void Tap(KeyCode key) {
        Input::TapKey(key);
        world.Step();
    }

    test::World world;
    SceneObject* terrainObject = nullptr;
    Terrain* terrain = nullptr;
    std::vector<TreeInstance> trees;
    CharacterControl* character = nullptr;
    treeChop* chopper = nullptr;
};

TEST_F(TreeChopTest, TheNearestTreeIsFoundAndTheFirstListedOnATie) {
    struct Case {
        Vector3 point;
        int index;
    };
    // (15, 0, 12) lies 5 m from both tree 0 and tree 1, and the lower index wins. The last point
    // is outside the terrain and still gets its nearest tree.
    for (const Case c : {Case{{10, 1, 12}, 0}, Case{{19, 0, 12}, 1}, Case{{29, 5, 31}, 2},
                         Case{{15, 0, 12}, 0}, Case{{-50, 0, -50}, 0}})
        EXPECT_EQ(treeChop::ClosestTree(*terrain, c.point), c.index) << c.point.x << ", " << c.point.z;
    terrain->SetTreeInstances({});
    // With no trees left there is no index to return, so the answer is -1.
    EXPECT_EQ(treeChop::ClosestTree(*terrain, {10, 0, 12}), -1);
}

TEST_F(TreeChopTest, EWithTheAxeAtATrunkFellsThatTreeFourSecondsLater) {
    Tap(KeyCode::E);
    ASSERT_TRUE(character->chopTree);
    // The two advances bracket the delay: nothing has changed at 3.9 s, and the tree is gone by
    // 4.1 s.
    world.Advance(3.9);
    EXPECT_EQ(terrain->treeInstances().size(), 3u);
    world.Advance(0.2);
    const auto left = terrain->treeInstances();
    ASSERT_EQ(left.size(), 2u);
    // The remaining trees keep their order, so the old entries 1 and 2 move up to 0 and 1.
    test::ExpectNear(left[0].position, trees[1].position, 1e-6f);
    test::ExpectNear(left[1].position, trees[2].position, 1e-6f);
    SceneObject* falling = SceneObject::Find("FallingTree(Clone)");
    ASSERT_NE(falling, nullptr);
    // The falling tree stands at the world position of the removed one, so the stored fraction
    // (0.1, 0, 0.12) has been scaled back by 100 m.
    test::ExpectNear(falling->transform().position(), {10, 0, 12}, 1e-4f);
    // Its trunk went with it: the axe now meets nothing there.
    EXPECT_FALSE(terrainObject->GetComponents<CapsuleCollider>()[0]->enabled());
    EXPECT_TRUE(character->chopTree);  // until the animation's TurnOnCollider
    character->TurnOnCollider();
    Tap(KeyCode::E);
    // The flag was cleared just before, so it would be true again if the tap had still found a
    // trunk.
    EXPECT_FALSE(character->chopTree);
}

TEST_F(TreeChopTest, NoChopWithoutTheAxeWhileChoppingOrAtTheBareGround) {
    character->usingAxe = false;
    Tap(KeyCode::E);
    EXPECT_FALSE(character->chopTree);

    character->usingAxe = true;
    // Setting the flag directly schedules no felling, so any tree lost in the next five seconds
    // would come from the tap.
    character->chopTree = true;  // a chop under way
    Tap(KeyCode::E);
    world.Advance(5);
    EXPECT_EQ(terrain->treeInstances().size(), 3u);

    // Looking down at the ground in front: a hit on the terrain, but on its ground.
    character->chopTree = false;
    Transform& body = character->transform();
    // This spot is about 28 m from the nearest trunk. RayOrigin is the player's own transform, so
    // pitching the body tilts the ray towards the ground.
    body.SetPosition({50, 0, 50});
    body.SetEulerAngles({60, 0, 0});
    world.Step();
    Tap(KeyCode::E);
    EXPECT_FALSE(character->chopTree);
}

TEST_F(TreeChopTest, TheChopSoundPlaysWhereTheAxeBitAndGoesWhenItEnds) {
    Tap(KeyCode::E);
    chopper->treeChopSound();
    world.Step();
    SceneObject* sound = SceneObject::Find("Audio");
    ASSERT_NE(sound, nullptr);
    // The trunk's centre is at z = 12 and its radius is 0.3, so the side facing the player is at
    // 11.7.
    EXPECT_NEAR(sound->transform().position().z, 11.7f, 0.05f);
    // 0.6 s outlasts the half-second clip, after which the sound's object must have removed
    // itself.
    world.Advance(0.6);
    EXPECT_EQ(SceneObject::Find("Audio"), nullptr);
}

}  // namespace
}  // namespace hh
