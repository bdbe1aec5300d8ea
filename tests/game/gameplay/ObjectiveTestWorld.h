#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/animation/RegisterEngineAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RegisterEngineAudio.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/RegisterEnginePhysics.h"
#include "engine/render/RegisterEngineRender.h"
#include "engine/ui/RegisterEngineUI.h"
#include "game/RegisterGame.h"
#include "game/gameplay/ScriptManager.h"
#include "kits/minimap/RegisterKitMinimap.h"
#include "kits/player/PlayerController.h"
#include "kits/player/RegisterKitPlayer.h"
#include "kits/tween/RegisterKitTween.h"
#include "tests/support/World.h"

namespace hh::test {

// A gameplay world for the objective points and story props: a level manager on "GameManager"
// playing `level` (wired to its panels, the torch and the player, so that completing the level
// runs its whole result sequence), and a player tagged "Player" with a character capsule, a
// controller and an animation controller, standing far from everything. Frames default to 1/32 s
// so that waits of whole and half seconds end on exact frames. Any "Exception in" line in the
// log fails the test.
class ObjectiveWorld {
public:
    explicit ObjectiveWorld(int level = 1, double frameSeconds = 1.0 / 32.0) : world(frameSeconds) {
        Register();

        gm = &world.Create("GameManager");
        world.Add<AudioSource>(*gm);
        levelManager = &world.Add<ScriptManager>(*gm);
        levelManager->isDebugging = true;
        levelManager->level = level;

        player = &world.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(kAway);
        world.Add<CharacterMover>(*player);
        world.Add<PlayerController>(*player);
        playerAnimator = &world.Add<AnimationController>(*player);

        map = &world.Create("Map");
        torch = Inactive("Torch");
        completePanel = Inactive("LevelCompletePanel");
        levelManager->player = player;
        levelManager->map = map;
        levelManager->gameUIContainer = &world.Create("GameUI");
        levelManager->joystick = &world.Create("Joystick");
        levelManager->levelCompleteContainer = completePanel;
        levelManager->levelFailedContainer = Inactive("LevelFailedPanel");
        levelManager->bloodImage = Inactive("BloodImage");
        levelManager->TorchObj = torch;
        levelManager->TorchBtn = Inactive("TorchBtn");
    }

    // The engine folders, kits and game types these worlds are made of.
    static void Register() {
        TypeRegistry& registry = TypeRegistry::Instance();
        RegisterEnginePhysics(registry);
        RegisterEngineRender(registry);
        RegisterEngineUI(registry);
        RegisterEngineAudio(registry);
        RegisterEngineAnimation(registry);
        RegisterKitPlayer(registry);
        RegisterKitMinimap(registry);
        RegisterKitTween(registry);
        RegisterGame(registry);
    }

    ~ObjectiveWorld() {
        for (const std::string& line : LogSinks::Captured())
            EXPECT_EQ(line.find("Exception in"), std::string::npos) << line;
    }

    SceneObject* Inactive(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.SetActive(false);
        return &o;
    }

    // A trigger box of 2 m a side.
    SceneObject& Zone(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        o.transform().SetPosition(position);
        auto& box = world.Add<BoxCollider>(o);
        box.SetSize(Vector3(2));
        box.SetIsTrigger(true);
        return o;
    }

    // Puts the player there and runs frames until at least one physics step has seen him.
    void PlayerTo(Vector3 position) {
        player->transform().SetPosition(position);
        StepPhysics();
    }
    void PlayerAway() { PlayerTo(kAway); }
    void StepPhysics() {
        const double stepped = world.runtime().frameSeconds();
        world.Step(static_cast<int>(0.02 / stepped) + 2);
    }

    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class F>
    int FramesUntil(F done, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            world.Step();
            if (done()) return i;
        }
        return -1;
    }

    // How many lines of the log since the world began read exactly `line`.
    static int LogCount(const std::string& line) {
        int n = 0;
        for (const std::string& written : LogSinks::Captured())
            if (written == line) ++n;
        return n;
    }
    static int Completions() { return LogCount("level Complete"); }

    static constexpr Vector3 kAway{0, 0, -100};

    World world;
    SceneObject* gm = nullptr;
    ScriptManager* levelManager = nullptr;
    SceneObject* player = nullptr;
    AnimationController* playerAnimator = nullptr;
    SceneObject* map = nullptr;
    SceneObject* torch = nullptr;
    SceneObject* completePanel = nullptr;
};

}  // namespace hh::test
